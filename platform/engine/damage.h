#pragma once
// What changed on the stage since the last picture, so that a drawing backend paints only there.
// The game writes the display objects' fields directly (platform/display.h), so the engine cannot
// hear each write: it keeps, for every object of the last picture, what it looked like and where
// it lay, and compares when the next picture is asked for. The loops ask only after something ran
// (a frame with work in it, an input, an answer), never on an idle refresh of the display. An
// object that leaves the tree, or its place among its siblings, gives up its old area where that
// happens.
#include <vector>

#include "platform/display.h"

namespace engine {

// The area an object's own drawing may cover, in its local points (before its own placement):
// its box around the anchor and what reaches past it (a stroke's outer half, glyphs beyond the
// measured line, particles). False for objects that draw nothing themselves (groups, lists, a
// burst with no particle left). The painters skip by the same extent what lies outside the areas
// they repaint, so what is compared and what is drawn cannot disagree.
bool drawnExtent(const display::Object& o, display::Bounds& out);

// Every area of the content (points, within the content area) where the picture about to be
// drawn may differ from the last one drawn: the old and the new area of each object that changed,
// moved, came or went. The first call, and the first after a reset, gives the whole content area.
// `caretShown`: whether the focused text field's caret shows in the picture about to be drawn.
std::vector<display::Bounds> takeDamage(bool caretShown);

}  // namespace engine
