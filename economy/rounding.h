#pragma once
// The economy's rounding: to the nearest whole number, halves up, in whole numbers so that no
// 0.49999 creeps in.
#include <cstdint>

// amount x rate / 100, rounded (amount, rate >= 0).
inline int64_t percentRounded(int64_t amount, int64_t rate) {
  return (amount * rate + 50) / 100;
}
