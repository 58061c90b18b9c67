#pragma once
// Pieces the dashboard's celebration and question overlays share: the veiled panel they open
// with, the bar buttons along a panel's foot and the dancing figures.
#include <functional>
#include <string>

#include "core/themes.h"
#include "platform/display.h"

// What a question or celebration overlay opens with: `sound`, a half-black veil over the screen,
// and its grey panel (pw x ph, rounded) in the middle, which it returns.
display::Rect* openPanel(display::Group* parent, const std::string& sound, double pw, double ph);

// A bar button (w x h at x, y) in `fill` with `icon` on it; the three-phase button of the kit,
// lit white while held. Inside a scrolling list, `list` takes the touch once it moves.
display::Rect* newBarButton(display::Group* parent, double x, double y, double w, double h, const Color& fill,
                            const std::string& icon, const std::string& id, std::function<void()> onRelease,
                            display::ScrollList* list = nullptr);

// One of the four dancing figures, chosen with chance 1/4 each, looping, its feet at (x, y).
display::Sprite* newDancer(display::Group* parent, double x, double y);

// Five bursts at random points of `area` (content coordinates), one every 200 ms.
void burstsOver(display::Group* parent, const display::Bounds& area, const void* owner);
