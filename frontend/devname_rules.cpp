#include "frontend/devname_rules.h"

namespace {

// Length in bytes of the UTF-8 character that starts with `lead`; a stray byte counts as one.
size_t charLength(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

bool allowed(const std::string& ch) {
  if (ch.size() != 1) return false;
  char c = ch[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

DevNameEdit editDevName(const std::string& text, size_t limit) {
  DevNameEdit out;
  size_t count = 0;
  for (size_t i = 0; i < text.size() && count < limit; ++count) {
    size_t n = charLength(static_cast<unsigned char>(text[i]));
    if (i + n > text.size()) n = text.size() - i;
    std::string ch = text.substr(i, n);
    i += n;
    if (allowed(ch))
      out.text += ch;
    else
      out.rejected = true;
  }
  return out;
}

std::string joinedDate(const gameclock::Fields& d) {
  return std::to_string(d.month) + " " + std::to_string(d.day) + ", " + std::to_string(d.year);
}
