#pragma once
// The one source of random draws. Seeded (`--seed N`) it repeats a run exactly; unseeded it
// differs per launch.
#include <cstdint>

namespace rnd {

void seed(uint64_t seed);
void seedFromEntropy();
// A whole number from a to b, both ends included (a <= b).
int between(int a, int b);
// A number in [0, 1).
double unit();

}  // namespace rnd
