/*
 * Difficulty goes from complexity to a band, and the band sets the number of keys, the sequence
 * length and the grid size.
 */
#include "making/coding_rules.h"

#include <cmath>

#include "platform/random.h"

namespace coding {

int bandOf(int complexity) {
  if (complexity <= 5) return 1;
  if (complexity <= 10) return 2;
  return 3;
}

int keyCount(int band) {
  return band == 1 ? 4 : band == 2 ? 6 : 8;
}

int barStep(int skillCode) {
  // Also keeps zero out of the division below.
  if (skillCode <= 0) return kBarFull;
  // A skill of 100 gives 2.5, which becomes 3.
  return static_cast<int>(std::floor(static_cast<double>(kBarFull) / skillCode + 0.5));
}

Sequence drawSequence(int band, int firstSymbol, int keys) {
  Sequence s;
  int length = rnd::between(1, band + 1);
  for (int i = 0; i < length; ++i) s.symbols.push_back(rnd::between(firstSymbol, firstSymbol + keys - 1));
  return s;
}

OddOneOut drawOddOneOut(int band, int firstSymbol, int keys) {
  // Rows and columns per band: 2-4 x 3-5, 3-5 x 4-7, 4-6 x 5-9.
  static const int rowsLo[3] = {2, 3, 4}, rowsHi[3] = {4, 5, 6};
  static const int colsLo[3] = {3, 4, 5}, colsHi[3] = {5, 7, 9};
  // Bands outside 1 to 3 use the nearest one, so the tables are never overrun.
  int b = band < 1 ? 0 : band > 3 ? 2 : band - 1;
  OddOneOut o;
  o.rows = rnd::between(rowsLo[b], rowsHi[b]);
  o.cols = rnd::between(colsLo[b], colsHi[b]);
  int last = firstSymbol + keys - 1;
  o.common = rnd::between(firstSymbol, last);
  o.odd = rnd::between(firstSymbol, last);
  // A clash moves to a neighbour instead of drawing again: with symbols 5 to 8, 6 becomes 7 and 8
  // becomes 7. This needs at least two keys.
  if (o.odd == o.common) o.odd = o.common == last ? o.common - 1 : o.common + 1;
  o.oddCell = rnd::between(1, o.rows * o.cols);
  return o;
}

}  // namespace coding
