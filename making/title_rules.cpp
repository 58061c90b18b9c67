#include "making/title_rules.h"

namespace {

bool allowed(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

// Bytes up to the end of the first `limit` UTF-8 characters.
size_t prefixBytes(const std::string& s, int limit) {
  int chars = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
      if (chars == limit) return i;
      ++chars;
    }
  }
  return s.size();
}

}  // namespace

TitleEdit applyTitleRule(const std::string& text, int limit) {
  TitleEdit e;
  e.text = text;
  size_t keep = prefixBytes(text, limit < 0 ? 0 : limit);
  if (keep < text.size()) {
    e.text.resize(keep);
    e.cut = true;
  }
  std::string clean;
  clean.reserve(e.text.size());
  // Every byte of a multi-byte character is 0x80 or above, so a rejected character goes whole.
  for (unsigned char c : e.text) {
    if (allowed(c)) clean.push_back(static_cast<char>(c));
  }
  if (clean.size() != e.text.size()) {
    e.text = clean;
    e.removed = true;
  }
  return e;
}
