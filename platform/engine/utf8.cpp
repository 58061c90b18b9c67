/*
 * Measures and cuts UTF-8 text without validating it: a character starts at each byte that is not
 * a continuation byte.
 */
#include "platform/utf8.h"

namespace utf8 {

bool isContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

std::size_t leadLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  // A stray continuation byte also counts as 1.
  return 1;
}

std::size_t charBytes(const std::string& text, std::size_t at) {
  if (at >= text.size()) return 0;
  std::size_t n = leadLength(static_cast<unsigned char>(text[at]));
  // A sequence cut short by the end of the text yields only the bytes left.
  return n < text.size() - at ? n : text.size() - at;
}

std::size_t countChars(const std::string& text) {
  std::size_t n = 0;
  for (unsigned char c : text) {
    if (!isContinuation(c)) ++n;
  }
  return n;
}

std::size_t prefixBytes(const std::string& text, std::size_t limit) {
  std::size_t chars = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!isContinuation(static_cast<unsigned char>(text[i]))) {
      // Stops at the next character's start, so the last one kept stays whole: "éa" with limit 1
      // gives 2.
      if (chars == limit) return i;
      ++chars;
    }
  }
  return text.size();
}

std::size_t lastCharStart(const std::string& text) {
  if (text.empty()) return 0;
  std::size_t at = text.size() - 1;
  while (at > 0 && isContinuation(static_cast<unsigned char>(text[at]))) --at;
  return at;
}

}  // namespace utf8
