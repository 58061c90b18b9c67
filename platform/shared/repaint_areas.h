#pragma once
// The stage's changed areas (content points, platform/engine/damage.h) as the few whole-pixel
// rectangles of a picture that a backend paints again.
#include <vector>

#include "platform/display.h"
#include "platform/engine/affine.h"

namespace pictures {

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  long long area() const { return static_cast<long long>(w) * h; }
};

// `areas` under `toPixels` in a picture `w` x `h`: each rounded out to whole pixels and grown by
// two more (smoothing reaches past an edge), cut to the picture, those that overlap or nearly
// touch joined into one; a great many become the one rectangle around them all.
std::vector<PixelRect> repaintRects(const std::vector<display::Bounds>& areas, const engine::Affine& toPixels,
                                    int w, int h);

// Whether painting `rects` would cost about what painting the whole picture does.
bool nearlyWhole(const std::vector<PixelRect>& rects, int w, int h);

// Whether `box` (local points) under `m` touches any of `rects` (pixels of the same picture).
bool touches(const std::vector<PixelRect>& rects, const engine::Affine& m, const display::Bounds& box);

}  // namespace pictures
