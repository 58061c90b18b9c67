// The one random source. The range reduction is our own so that a seed gives the same draws
// with every standard library (the library distributions are free to differ).
#include "platform/random.h"

#include <random>
#include <utility>

namespace rnd {
namespace {

std::mt19937_64& engine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}

std::mt19937_64& sideEngine() {
  static std::mt19937_64 e{std::random_device{}()};
  return e;
}

// Any fixed odd constant keeps the side stream apart from the main one for the same seed.
constexpr std::uint64_t kSideSalt = 0x9e3779b97f4a7c15ULL;

// Uniform in [0, bound): draws below 2^64 mod bound are thrown back, so every residue is
// reached by the same number of raw values.
std::uint64_t below(std::mt19937_64& source, std::uint64_t bound) {
  const std::uint64_t reject = (0 - bound) % bound;
  std::uint64_t x;
  do {
    x = source();
  } while (x < reject);
  return x % bound;
}

int inRange(std::mt19937_64& source, int a, int b) {
  if (a > b) std::swap(a, b);
  const std::uint64_t span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a) + 1;
  return static_cast<int>(a + static_cast<std::int64_t>(below(source, span)));
}

}  // namespace

void seed(uint64_t s) {
  engine().seed(s);
}

void seedFromEntropy() {
  std::random_device device;
  std::seed_seq sequence{device(), device(), device(), device()};
  engine().seed(sequence);
  sideEngine().seed(engine()() ^ kSideSalt);
}

int between(int a, int b) {
  return inRange(engine(), a, b);
}

int sideBetween(int a, int b) {
  return inRange(sideEngine(), a, b);
}

double unit() {
  return static_cast<double>(engine()() >> 11) * 0x1.0p-53;
}

}  // namespace rnd
