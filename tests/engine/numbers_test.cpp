// Numbers as text: the printf-based form that builds without floating-point to_chars use must
// write exactly what to_chars writes, or saves and screens would differ between builds.
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

namespace {

// The expected text, straight from the standard library. The buffer has to hold long fixed forms:
// 5e-324 takes 326 characters, "0.", 323 zeros and the 5. to_chars writes no closing zero, so the
// string is cut at the end it returns.
std::string toChars(double v, bool fixed) {
  char buffer[400];
  auto [end, ec] = fixed ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::fixed)
                         : std::to_chars(buffer, buffer + sizeof buffer, v);
  EXPECT_EQ(ec, std::errc());
  return std::string(buffer, end);
}

// The printf form is called directly as well as through the public functions, so it is tested
// whichever form those use in this build. From 1e17 up the fixed form is not compared.
void expectSame(double v) {
  EXPECT_EQ(numbers::detail::shortestByPrintf(v, false), toChars(v, false)) << v;
  EXPECT_EQ(numbers::shortest(v), toChars(v, false)) << v;
  if (std::fabs(v) < 1e17) {
    EXPECT_EQ(numbers::detail::shortestByPrintf(v, true), toChars(v, true)) << v;
    EXPECT_EQ(numbers::shortestFixed(v), toChars(v, true)) << v;
  }
}

}  // namespace

TEST(Numbers, PrintfFormMatchesToCharsOnChosenValues) {
  // Among these, -0.0 must keep its sign, and 0.2 + 0.1 needs all 17 digits, 0.30000000000000004,
  // where 0.3 must stay short.
  const double values[] = {0.0,   -0.0,   1.0,    -1.0,    0.1,    0.5,     2.5,    1.0 / 3,  2.0 / 3,
                           100,   1e5,    123456, 1e15,    1e16,   1e17,    1e21,   1e22,     1e23,
                           1e-5,  1e-7,   0.001,  1.5e-10, 5e-324, 1.7e308, 0.3,    4.35,     1234.5678,
                           1e100, 9.5e15, 0.125,  65.875,  -3.75,  1e-4,    123e-7, 12345e10, 0.2 + 0.1};
  for (double v : values) expectSame(v);
}

TEST(Numbers, PrintfFormMatchesToCharsOnRandomDoubles) {
  std::mt19937_64 rng(20261224);
  std::uniform_real_distribution<double> money(-1e9, 1e9);
  for (int i = 0; i < 3000; ++i) {
    expectSame(money(rng));
    expectSame(std::round(money(rng)) / 100);  // prices and rates with cents
    // Random bits reach every size of double, which the money range does not. Infinities and NaNs
    // also turn up this way and are passed over.
    uint64_t bits = rng();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    if (std::isfinite(any)) expectSame(any);
  }
}

TEST(Numbers, NonFiniteValues) {
  EXPECT_EQ(numbers::detail::shortestByPrintf(INFINITY, false), "inf");
  EXPECT_EQ(numbers::detail::shortestByPrintf(-INFINITY, false), "-inf");
  EXPECT_EQ(numbers::detail::shortestByPrintf(NAN, false), toChars(NAN, false));
}
