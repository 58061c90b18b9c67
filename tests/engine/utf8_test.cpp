// Whole characters in text a player typed or pasted, or a name another player sent: each case
// says how the text splits going forward (by lead bytes), how many characters it counts, where
// its last character starts and where the first two characters end. Bad bytes never stop a loop
// or reach past the end.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Case {
  const char* what;
  std::string text;
  std::vector<std::string> forward;  // pieces by charBytes
  std::size_t count;                 // countChars
  std::size_t lastStart;             // lastCharStart
  std::size_t firstTwo;              // prefixBytes(text, 2)
};

std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    std::size_t n = utf8::charBytes(text, i);
    EXPECT_GE(n, 1u);
    EXPECT_LE(i + n, text.size());
    out.push_back(text.substr(i, n));
    i += n;
  }
  return out;
}

TEST(Utf8, WholeCharactersInGoodAndBadText) {
  const std::vector<Case> cases = {
      {"empty", "", {}, 0, 0, 0},
      {"ascii", "Ab 1", {"A", "b", " ", "1"}, 4, 3, 2},
      {"two-byte", "\xC3\xA9t\xC3\xA9", {"\xC3\xA9", "t", "\xC3\xA9"}, 3, 3, 3},
      {"three-byte",
       "\xE2\x82\xAC"
       "5",
       {"\xE2\x82\xAC", "5"},
       2,
       3,
       4},
      {"four-byte", "a\xF0\x9F\x98\x80", {"a", "\xF0\x9F\x98\x80"}, 2, 1, 5},
      {"overlong slash", "\xC0\xAF/", {"\xC0\xAF", "/"}, 2, 2, 3},
      {"truncated at the end", "a\xE2\x82", {"a", "\xE2\x82"}, 2, 1, 3},
      {"lead cut short by ascii",
       "\xE2"
       "ab",
       {"\xE2"
        "ab"},
       3,
       2,
       2},
      {"lone continuation",
       "a\x80"
       "b",
       {"a", "\x80", "b"},
       2,
       2,
       3},
      {"only continuations", "\x80\xBF", {"\x80", "\xBF"}, 0, 0, 2},
      {"surrogate half", "\xED\xA0\x80x", {"\xED\xA0\x80", "x"}, 2, 3, 4},
      {"bytes never in UTF-8", "\xFF\xFE", {"\xFF\xFE"}, 2, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(split(c.text), c.forward);
    EXPECT_EQ(utf8::countChars(c.text), c.count);
    EXPECT_EQ(utf8::lastCharStart(c.text), c.lastStart);
    EXPECT_EQ(utf8::prefixBytes(c.text, 2), c.firstTwo);
  }
  EXPECT_EQ(utf8::charBytes("ab", 2), 0u);
  EXPECT_EQ(utf8::charBytes("ab", 9), 0u);
}

TEST(Utf8, LongPastedTextSplitsBackIntoItself) {
  std::string pasted;
  for (int i = 0; i < 5000; ++i) pasted += "Caf\xC3\xA9 \xE2\x82\xAC\r\n\xF0\x9F\x98\x80\t";
  std::vector<std::string> pieces = split(pasted);
  EXPECT_EQ(pieces.size(), 5000u * 10);
  EXPECT_EQ(utf8::countChars(pasted), 5000u * 10);
  std::string joined;
  for (const std::string& p : pieces) joined += p;
  EXPECT_EQ(joined, pasted);
  EXPECT_EQ(utf8::prefixBytes(pasted, 10), pasted.size() / 5000);
  EXPECT_EQ(utf8::lastCharStart(pasted), pasted.size() - 1);
  // Erasing from the end one character at a time empties it in as many steps.
  std::string erasing = pasted;
  std::size_t steps = 0;
  while (!erasing.empty()) {
    erasing.erase(utf8::lastCharStart(erasing));
    ++steps;
  }
  EXPECT_EQ(steps, 5000u * 10);
}

}  // namespace
