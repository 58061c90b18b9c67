#include "making/title_rules.h"

#include "platform/utf8.h"

namespace {

bool allowed(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

TitleEdit applyTitleRule(const std::string& text, int limit) {
  TitleEdit e;
  e.text = text;
  size_t keep = utf8::prefixBytes(text, limit < 0 ? 0 : static_cast<size_t>(limit));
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
