#pragma once
// An object of the display tree drawn into a PNG by plain software, for a backend with no pixels
// of its own (headless): its pictures from their files (masked, tinted, faded, placed, clipped by
// the lists they lie in), sheet frames and rectangles, over a transparent ground. Words,
// captures and particles are not drawn. The game saves its custom icons this way, so a driven
// run writes the same masked icon the window build does.
#include <string>

#include "platform/display.h"

namespace pictures {

// `object` as it stands on the stage, fitted to w x h pixels, written (whole or not at all) to
// `path`; false when there is nothing to draw or the file cannot be written.
bool saveSoftPng(display::Object* object, const std::string& path, int w, int h);

}  // namespace pictures
