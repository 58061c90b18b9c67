#include "server/plausibility.h"

#include <cmath>
#include <cstdio>

namespace board::plausible {
namespace {

// A complete app sells at most one copy a second (the sales tick), and time away pays at most a
// tenth of that; counted from the key's first write with room for the launch day's first buyers.
constexpr double kHeadStart = 10;
// score = (downloads + sales + adrevenue) / 100 x average rating (at most 5). With a conversion
// rate of 100 the n-th download brings n coins of adverts (about D^2 / 2 after D downloads) and
// a sale at most the top price (20) and the in-app part (level x rate: 200 is far past any level
// reached in play); so score <= 5 / 100 x (D^2 / 2 + 221 D) = D^2 / 40 + 11.05 D.
constexpr double kSquare = 1.0 / 40;
constexpr double kLinear = 12;

}  // namespace

long long maxScore(long long seconds) {
  double d = static_cast<double>(seconds < 0 ? 0 : seconds) + kHeadStart;
  double s = kSquare * d * d + kLinear * d;
  return s >= 9.2e18 ? 9'200'000'000'000'000'000LL : static_cast<long long>(s);
}

long long ageNeeded(long long score) {
  if (score <= maxScore(0)) return 0;
  // The positive root of kSquare d^2 + kLinear d - score = 0, then a step up past rounding.
  double d =
      (-kLinear + std::sqrt(kLinear * kLinear + 4 * kSquare * static_cast<double>(score))) / (2 * kSquare);
  long long t = static_cast<long long>(std::ceil(d - kHeadStart));
  if (t < 0) t = 0;
  while (maxScore(t) < score) ++t;
  while (t > 0 && maxScore(t - 1) >= score) --t;
  return t;
}

}  // namespace board::plausible

namespace board::plausible {

std::array<std::string, 3> coefficients() {
  std::array<std::string, 3> out;
  double values[] = {kSquare, kLinear, kHeadStart};
  for (std::size_t i = 0; i < out.size(); ++i) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", values[i]);
    out[i] = text;
  }
  return out;
}

}  // namespace board::plausible
