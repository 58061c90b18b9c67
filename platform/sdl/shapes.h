#pragma once
// Filled and outlined shapes as triangles for SDL_RenderGeometry, with a soft one-pixel edge
// where a shape is rounded or turned (so it does not look jagged).
#include <SDL.h>

#include <vector>

#include "platform/shared/affine.h"

namespace sdlwin {

using pictures::Affine;

struct Point {
  double x, y;
};

// How many segments a corner of radius `r` needs at `pixelScale` device pixels a unit (0: none).
int cornerSegments(double r, double pixelScale);
// The outline of a rectangle from (x0, y0) to (x1, y1) with corners of radius `r`, clockwise, in
// local units: 4 points when `segs` is 0, else segs + 1 a corner (a radius of 0 then repeats
// the corner point, so two outlines with the same `segs` pair up point by point).
std::vector<Point> roundedRect(double x0, double y0, double x1, double y1, double r, int segs);

// Fills a convex outline (local units, mapped by `m`), optionally with a soft edge.
void fillConvex(SDL_Renderer* r, const std::vector<Point>& outline, const Affine& m, SDL_Color color,
                bool softEdge);
// Fills the band between two outlines of the same number of points.
void fillBand(SDL_Renderer* r, const std::vector<Point>& outer, const std::vector<Point>& inner,
              const Affine& m, SDL_Color color);

}  // namespace sdlwin
