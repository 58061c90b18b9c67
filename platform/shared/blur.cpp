/*
 * Blurs four-byte pixels in place with three rounds of box averages, which together come close to
 * a Gaussian. Rows and columns go through the same line routine, differing only in the step
 * between pixels.
 */
#include "platform/shared/blur.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace pictures {

namespace {

// Radius of each of three boxes whose sum of variances matches sigma.
int boxRadius(double sigma) {
  if (sigma <= 0) return 0;
  // A box of width w has variance (w * w - 1) / 12. For sigma 2 the width is sqrt(17), about 4.12,
  // giving radius 2.
  double width = std::sqrt(12.0 * sigma * sigma / 3.0 + 1.0);
  return std::max(1, static_cast<int>(std::lround((width - 1) / 2)));
}

// One box pass along a line of `n` pixels `step` bytes apart, edges clamped.
void boxLine(uint8_t* line, int n, int step, int r, std::vector<uint8_t>& scratch) {
  scratch.resize(static_cast<size_t>(n) * 4);
  for (int i = 0; i < n; ++i) std::copy_n(line + static_cast<std::ptrdiff_t>(i) * step, 4, &scratch[i * 4]);
  const int span = 2 * r + 1;
  for (int ch = 0; ch < 4; ++ch) {
    auto at = [&](int i) { return static_cast<int>(scratch[std::clamp(i, 0, n - 1) * 4 + ch]); };
    int sum = 0;
    for (int i = -r; i <= r; ++i) sum += at(i);
    for (int i = 0; i < n; ++i) {
      line[static_cast<std::ptrdiff_t>(i) * step + ch] = static_cast<uint8_t>((sum + span / 2) / span);
      // The window slides by one add and one subtract. With r = 1, values 0, 30, 60 give sums 30,
      // 90, 150 and results 10, 30, 50.
      sum += at(i + r + 1) - at(i - r);
    }
  }
}

}  // namespace

void gaussianBlur(uint8_t* pixels, int w, int h, int pitch, double sigmaX, double sigmaY) {
  if (!pixels || w <= 0 || h <= 0) return;
  std::vector<uint8_t> scratch;
  int rx = boxRadius(sigmaX), ry = boxRadius(sigmaY);
  for (int pass = 0; pass < 3; ++pass) {
    if (rx > 0) {
      for (int y = 0; y < h; ++y) boxLine(pixels + static_cast<std::ptrdiff_t>(y) * pitch, w, 4, rx, scratch);
    }
    if (ry > 0) {
      for (int x = 0; x < w; ++x) boxLine(pixels + x * 4, h, pitch, ry, scratch);
    }
  }
}

}  // namespace pictures
