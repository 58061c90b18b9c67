/*
 * Checks values taken from the settings store. Numbers and printable texts are taken whole or
 * refused, whereas titles are filtered character by character and may come out empty.
 */
#include "core/save_reading.h"

#include <cmath>

#include "core/settings.h"
#include "core/state.h"

std::optional<double> savedWhole(const std::string& key, double lo, double hi) {
  Value v = settings.get(key);
  if (!v.isNumber()) return std::nullopt;
  double n = v.number();
  // Infinity equals its own floor, so it needs the separate finite test; 2.5 fails the floor test,
  // and lo and hi themselves pass.
  if (!std::isfinite(n) || n != std::floor(n) || n < lo || n > hi) return std::nullopt;
  return n;
}

std::string savedTitle(const std::string& key) {
  return titleText(settings.get(key));
}

std::string titleText(const Value& stored) {
  std::string out;
  for (char c : stored.text()) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    if (ok && out.size() < static_cast<std::size_t>(constants.apptitlelimit)) out.push_back(c);
  }
  return out;
}

std::optional<std::string> savedPrintable(const std::string& key, std::size_t maxLength) {
  Value v = settings.get(key);
  if (!v.isText() || v.text().size() > maxLength) return std::nullopt;
  for (unsigned char c : v.text()) {
    if (c < 32 || c > 126) return std::nullopt;
  }
  return v.text();
}

bool needsRepair(const std::string& key, const Value& settled) {
  const Value stored = settings.get(key);
  return !stored.isNothing() && !(stored == settled);
}

bool isGameIconName(const std::string& name) {
  // The length test comes first so that size() - 4 below cannot wrap round. The shortest name is
  // "app7.png" with 8 characters, and 24 leaves room for 17 digits.
  if (name.size() < 8 || name.size() > 24 || name.compare(0, 3, "app") != 0) return false;
  if (name.compare(name.size() - 4, 4, ".png") != 0) return false;
  for (std::size_t i = 3; i < name.size() - 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}
