/*
 * Turns save text into its scrambled form and back. Both directions run through one routine, with
 * the sign of the amounts flipped. sealSave shifts the text and then appends the filler unshifted,
 * so openSave has to cut the filler off before it reverses the shift.
 */
#include "core/save_scramble.h"

#include <cmath>

#include "platform/config.h"
#include "platform/random.h"

namespace {

// Longest filler the game accepts from its settings; the filler only disguises the length.
constexpr int kMaxFiller = 4096;

// Works on 0..94 and adds 95 to a negative result, because % keeps the sign of its left side. 'A'
// (65) shifted by -40 gives 33 - 40 = -7, then 88, which is 'x' (120); +40 brings it back. Only
// characters 32..126 survive the round trip.
char shift(unsigned char c, long long amount) {
  long long v = (static_cast<long long>(c) - 32 + amount) % 95;
  if (v < 0) v += 95;
  return static_cast<char>(v + 32);
}

std::string apply(const std::string& text, const SaveKey& key, int sign) {
  std::string out(text.size(), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t position = i + 1;
    out[i] =
        shift(static_cast<unsigned char>(text[i]), sign * static_cast<long long>(key.shifts[position % 4]));
  }
  return out;
}

}  // namespace

std::optional<SaveKey> saveKeyFromConfig() {
  SaveKey key;
  for (int i = 0; i < 4; ++i) {
    Value v = config::get("save.shifts[" + std::to_string(i) + "]");
    double n = v.number(NAN);
    // The bound is tested before the cast, so the value fits an int.
    if (!v.isNumber() || n != std::floor(n) || std::fabs(n) > 1e6) return std::nullopt;
    key.shifts[static_cast<std::size_t>(i)] = static_cast<int>(n);
  }
  Value filler = config::get("save.filler");
  double f = filler.number(NAN);
  if (!filler.isNumber() || f != std::floor(f) || f < 0 || f > kMaxFiller) return std::nullopt;
  key.filler = static_cast<int>(f);
  return key;
}

std::string scramble(const std::string& text, const SaveKey& key) {
  return apply(text, key, 1);
}
std::string unscramble(const std::string& text, const SaveKey& key) {
  return apply(text, key, -1);
}

std::string sealSave(const std::string& json, const SaveKey& key) {
  std::string out = scramble(json, key);
  out.reserve(out.size() + static_cast<std::size_t>(key.filler));
  for (int i = 0; i < key.filler; ++i) out.push_back(static_cast<char>(rnd::sideBetween(32, 126)));
  return out;
}

std::string openSave(const std::string& file, const SaveKey& key) {
  std::size_t filler = static_cast<std::size_t>(key.filler);
  // This also keeps the subtraction below from wrapping round; a file exactly as long as the
  // filler gives "" too.
  if (file.size() <= filler) return "";
  return unscramble(file.substr(0, file.size() - filler), key);
}
