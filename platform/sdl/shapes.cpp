/*
 * Builds outlines as lists of points and fills them as triangles, handed to SDL in one call per
 * shape. The fills map the points to device pixels first and build the triangles from those, so
 * the soft edge is measured in pixels, not in local units.
 */
#include "platform/sdl/shapes.h"

#include <algorithm>
#include <cmath>

namespace sdlwin {

namespace {

SDL_Vertex vertex(double x, double y, SDL_Color c) {
  return SDL_Vertex{{static_cast<float>(x), static_cast<float>(y)}, c, {0, 0}};
}

}  // namespace

int cornerSegments(double r, double pixelScale) {
  if (r <= 0) return 0;
  // About one segment per three pixels of arc.
  return std::clamp(static_cast<int>(r * pixelScale * M_PI / 2 / 3), 3, 32);
}

std::vector<Point> roundedRect(double x0, double y0, double x1, double y1, double r, int segs) {
  if (segs <= 0) return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
  double w = x1 - x0, h = y1 - y0;
  // Half the shorter side is the limit, or opposite arcs would cross: a 100 by 20 box asked for 15
  // gets 10.
  r = std::clamp(r, 0.0, std::min(std::abs(w), std::abs(h)) / 2);
  std::vector<Point> out;
  out.reserve(static_cast<size_t>(segs + 1) * 4);
  // The centres go round from top right to bottom right, bottom left and top left, matching the
  // start angle, which begins straight up and moves on a quarter turn per corner.
  const Point centres[4] = {{x1 - r, y0 + r}, {x1 - r, y1 - r}, {x0 + r, y1 - r}, {x0 + r, y0 + r}};
  for (int corner = 0; corner < 4; ++corner) {
    double start = -M_PI / 2 + corner * M_PI / 2;
    for (int i = 0; i <= segs; ++i) {
      double a = start + (M_PI / 2) * i / segs;
      out.push_back({centres[corner].x + r * std::cos(a), centres[corner].y + r * std::sin(a)});
    }
  }
  return out;
}

void fillConvex(SDL_Renderer* r, const std::vector<Point>& outline, const Affine& m, SDL_Color color,
                bool softEdge) {
  const int n = static_cast<int>(outline.size());
  if (n < 3 || color.a == 0) return;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(static_cast<size_t>(n) * 2 + 1);
  double cx = 0, cy = 0;
  std::vector<Point> dev(n);
  for (int i = 0; i < n; ++i) {
    m.apply(outline[i].x, outline[i].y, dev[i].x, dev[i].y);
    cx += dev[i].x;
    cy += dev[i].y;
  }
  cx /= n;
  cy /= n;
  // Vertex 0 is the average of the outline's points. It lies inside a convex shape, so a fan of
  // triangles from it covers the shape.
  v.push_back(vertex(cx, cy, color));
  for (auto& p : dev) v.push_back(vertex(p.x, p.y, color));
  for (int i = 0; i < n; ++i) {
    // The remainder joins the last point to the first: with 4 points, the last triangle is 0, 4,
    // 1.
    idx.insert(idx.end(), {0, 1 + i, 1 + (i + 1) % n});
  }
  if (softEdge) {
    // A ring one pixel wide outside the shape, fading to clear.
    SDL_Color clear = color;
    clear.a = 0;
    for (int i = 0; i < n; ++i) {
      double dx = dev[i].x - cx, dy = dev[i].y - cy, len = std::hypot(dx, dy);
      // A point lying on the centre has no direction; this avoids dividing by zero.
      if (len < 1e-9) len = 1;
      v.push_back(vertex(dev[i].x + dx / len, dev[i].y + dy / len, clear));
    }
    for (int i = 0; i < n; ++i) {
      // Outline points sit at 1 to n and their ring partners at n + 1 to 2n, so each edge makes a
      // quad of two triangles.
      int a = 1 + i, b = 1 + (i + 1) % n, oa = 1 + n + i, ob = 1 + n + (i + 1) % n;
      idx.insert(idx.end(), {a, oa, ob, a, ob, b});
    }
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

void fillBand(SDL_Renderer* r, const std::vector<Point>& outer, const std::vector<Point>& inner,
              const Affine& m, SDL_Color color) {
  const int n = static_cast<int>(outer.size());
  if (n < 3 || inner.size() != outer.size() || color.a == 0) return;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  for (int i = 0; i < n; ++i) {
    double x, y;
    m.apply(outer[i].x, outer[i].y, x, y);
    v.push_back(vertex(x, y, color));
    m.apply(inner[i].x, inner[i].y, x, y);
    v.push_back(vertex(x, y, color));
  }
  for (int i = 0; i < n; ++i) {
    // Outer and inner points alternate in the list. With 4 points the last quad uses 6 and 7, then
    // wraps round to 0 and 1.
    int o = 2 * i, in = 2 * i + 1, o2 = 2 * ((i + 1) % n), in2 = o2 + 1;
    idx.insert(idx.end(), {o, o2, in, in, o2, in2});
  }
  SDL_RenderGeometry(r, nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
}

}  // namespace sdlwin
