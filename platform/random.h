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

// A second stream, seeded together with the first, for draws that are no part of play (the save
// file's filler), so that saving more or less often never shifts the game's own draws.
int sideBetween(int a, int b);

}  // namespace rnd
