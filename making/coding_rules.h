#pragma once
// The rules of a coding stint that do not depend on the screen: difficulty, the key pad's
// symbols, the stint bar's step and the two kinds of puzzle, drawn from platform/random.h.
#include <cstddef>
#include <vector>

namespace coding {

inline constexpr int kBarFull = 250;

// 1 for complexity up to 5, 2 up to 10, 3 above.
int bandOf(int complexity);
// 4, 6 or 8 keys.
int keyCount(int band);
// kBarFull / skill_code, rounded with halves up (10 at the starting skill of 25).
int barStep(int skillCode);

// Tap the keys of these symbols from left to right.
struct Sequence {
  std::vector<int> symbols;
  size_t reached = 0;  // index of the next symbol to tap
};
// Length 1..band + 1 (band 1: 1..2, 2: 1..3, 3: 1..4); each symbol one of the pad's.
Sequence drawSequence(int band, int firstSymbol, int keys);

// A grid of one symbol with a single odd one out.
struct OddOneOut {
  int rows = 0, cols = 0;
  int common = 0, odd = 0;
  int oddCell = 1;  // 1..rows * cols, row by row
};
OddOneOut drawOddOneOut(int band, int firstSymbol, int keys);

}  // namespace coding
