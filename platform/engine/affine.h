#pragma once
// A 2D affine transform: the display tree's scale, rotation and position folded into one matrix.
#include <cmath>

namespace engine {

struct Affine {
  // x' = a x + c y + tx, y' = b x + d y + ty
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static Affine scale(double s) { return {s, 0, 0, s, 0, 0}; }
  static Affine translate(double x, double y) { return {1, 0, 0, 1, x, y}; }
  // Scale, then rotate clockwise by `degrees`, then move to (x, y): how an object sits in its parent.
  static Affine place(double x, double y, double xs, double ys, double degrees) {
    double r = degrees * M_PI / 180.0, cs = std::cos(r), sn = std::sin(r);
    return {cs * xs, sn * xs, -sn * ys, cs * ys, x, y};
  }
  Affine then(const Affine& inner) const {  // this * inner
    return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
            b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
  }
  void apply(double x, double y, double& ox, double& oy) const {
    ox = a * x + c * y + tx;
    oy = b * x + d * y + ty;
  }
  // How many device pixels one local unit covers, on average.
  double pixelScale() const { return std::sqrt(std::abs(a * d - b * c)); }
};

}  // namespace engine
