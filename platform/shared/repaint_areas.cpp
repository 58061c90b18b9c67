#include "platform/shared/repaint_areas.h"

#include <algorithm>
#include <cmath>

namespace pictures {

namespace {

// Rectangles this close are painted as one: a second pass over the tree costs more than the
// pixels between them.
constexpr int kJoinGap = 16;
// Past this many, one rectangle around them all.
constexpr size_t kMostRects = 12;

bool near(const PixelRect& a, const PixelRect& b) {
  return a.x <= b.x + b.w + kJoinGap && b.x <= a.x + a.w + kJoinGap && a.y <= b.y + b.h + kJoinGap &&
         b.y <= a.y + a.h + kJoinGap;
}

PixelRect around(const PixelRect& a, const PixelRect& b) {
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

void pixelBox(const engine::Affine& m, const display::Bounds& b, double& x0, double& y0, double& x1,
              double& y1) {
  double xs[4], ys[4];
  m.apply(b.xMin, b.yMin, xs[0], ys[0]);
  m.apply(b.xMax, b.yMin, xs[1], ys[1]);
  m.apply(b.xMax, b.yMax, xs[2], ys[2]);
  m.apply(b.xMin, b.yMax, xs[3], ys[3]);
  x0 = *std::min_element(xs, xs + 4);
  y0 = *std::min_element(ys, ys + 4);
  x1 = *std::max_element(xs, xs + 4);
  y1 = *std::max_element(ys, ys + 4);
}

}  // namespace

std::vector<PixelRect> repaintRects(const std::vector<display::Bounds>& areas, const engine::Affine& toPixels,
                                    int w, int h) {
  std::vector<PixelRect> out;
  for (const display::Bounds& a : areas) {
    double x0, y0, x1, y1;
    pixelBox(toPixels, a, x0, y0, x1, y1);
    // Far beyond the picture (a text's open band) is simply the picture's edge.
    int l = static_cast<int>(std::floor(std::clamp(x0, -4.0, w + 4.0))) - 2;
    int t = static_cast<int>(std::floor(std::clamp(y0, -4.0, h + 4.0))) - 2;
    int r = static_cast<int>(std::ceil(std::clamp(x1, -4.0, w + 4.0))) + 2;
    int b = static_cast<int>(std::ceil(std::clamp(y1, -4.0, h + 4.0))) + 2;
    l = std::max(l, 0);
    t = std::max(t, 0);
    r = std::min(r, w);
    b = std::min(b, h);
    if (r <= l || b <= t) continue;
    PixelRect next{l, t, r - l, b - t};
    // Join it with whatever it nears, and what the joined one nears in turn.
    for (size_t i = 0; i < out.size();) {
      if (near(out[i], next)) {
        next = around(out[i], next);
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        i = 0;
      } else {
        ++i;
      }
    }
    out.push_back(next);
  }
  if (out.size() > kMostRects) {
    PixelRect all = out.front();
    for (const PixelRect& r : out) all = around(all, r);
    out.assign(1, all);
  }
  return out;
}

bool nearlyWhole(const std::vector<PixelRect>& rects, int w, int h) {
  long long painted = 0;
  for (const PixelRect& r : rects) painted += r.area();
  return painted * 2 >= static_cast<long long>(w) * h;
}

bool touches(const std::vector<PixelRect>& rects, const engine::Affine& m, const display::Bounds& box) {
  double x0, y0, x1, y1;
  pixelBox(m, box, x0, y0, x1, y1);
  for (const PixelRect& r : rects) {
    if (x1 + 1 >= r.x && x0 - 1 <= r.x + r.w && y1 + 1 >= r.y && y0 - 1 <= r.y + r.h) return true;
  }
  return false;
}

}  // namespace pictures
