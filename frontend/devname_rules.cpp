/*
 * Filters a typed name one whole UTF-8 character at a time, so that no character is cut in half,
 * and writes out a date from its fields.
 */
#include "frontend/devname_rules.h"

#include "platform/utf8.h"

namespace {

bool allowed(const std::string& ch) {
  // Letters outside ASCII take several bytes and so fail here.
  if (ch.size() != 1) return false;
  char c = ch[0];
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
}

}  // namespace

DevNameEdit editDevName(const std::string& text, size_t limit) {
  DevNameEdit out;
  size_t count = 0;
  // Dropped characters count towards the limit too: with a limit of 3, "a!bc" becomes "ab". What
  // lies past the limit is cut without setting rejected.
  for (size_t i = 0; i < text.size() && count < limit; ++count) {
    size_t n = utf8::charBytes(text, i);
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
