#include "frontend/review_rules.h"

#include <cctype>

namespace {

// Reads a run of digits at `pos`; false when there is none or it is absurdly long.
bool readNumber(const std::string& s, size_t& pos, int& out) {
  size_t start = pos;
  out = 0;
  while (pos < s.size() && std::isdigit(static_cast<unsigned char>(s[pos]))) {
    if (pos - start >= 6) return false;
    out = out * 10 + (s[pos] - '0');
    ++pos;
  }
  return pos > start;
}

}  // namespace

bool inAppReviewByVersion(const std::string& v) {
  size_t pos = 0;
  int major = 0, minor = 0;
  if (!readNumber(v, pos, major)) return false;
  // "11" alone is a readable version: minor 0.
  if (pos < v.size()) {
    if (v[pos] != '.') return false;
    ++pos;
    if (!readNumber(v, pos, minor)) return false;
  }
  return major > 10 || (major == 10 && minor >= 3);
}
