// The economy's one rounding rule, which the sales tick, the time away and the day change share:
// amount x rate / 100 to the nearest whole number, halves up (never to even, never truncated).
#include "economy/rounding.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(PercentRounded, RoundsToTheNearestWholeNumberWithHalvesUp) {
  struct Case {
    int64_t amount, rate, rounded;
  } cases[] = {
      {0, 50, 0},
      {7, 0, 0},
      {1, 49, 0},     // 0.49
      {1, 50, 1},     // 0.5 up
      {3, 50, 2},     // 1.5 up
      {5, 50, 3},     // 2.5 up, not to the even 2
      {4, 6, 0},      // 0.24
      {99, 6, 6},     // 5.94
      {101, 5, 5},    // 5.05
      {45, 10, 5},    // 4.5 up
      {25, 100, 25},  // a rate of 100 is the amount itself
      // The largest whole amount a save holds, at the rate of a sure seller.
      {9'007'199'254'740'992, 100, 9'007'199'254'740'992},
  };
  for (const Case& c : cases)
    EXPECT_EQ(percentRounded(c.amount, c.rate), c.rounded) << c.amount << " x " << c.rate;
}
