#pragma once
// The one source of random draws. Seeded (`--seed N`) it repeats a run exactly; unseeded it
// differs per launch.
#include <cstddef>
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

// Bytes from the system's own secure source (getrandom, or the browser's crypto), for secrets
// such as the install's key. Never the seeded stream: two installs started with the same
// --seed must not share a secret. False, with `out` untouched, when the source cannot answer.
bool secureBytes(unsigned char* out, std::size_t count);

// Where secureBytes draws from; nullptr restores the system's source. Tests that must repeat
// a run exactly, or see the source fail, put their own in.
using SecureSource = bool (*)(unsigned char* out, std::size_t count);
void setSecureSource(SecureSource source);

}  // namespace rnd
