// The front end's small rules: the name field, the joining date, the play time, the iOS review
// rule, and the fixed texts that other rules depend on.
#include <gtest/gtest.h>

#include <cstring>

#include "frontend/devname_rules.h"
#include "frontend/devname_suggestions.h"
#include "frontend/play_time.h"
#include "frontend/review_rules.h"
#include "frontend/title_jokes.h"

TEST(DevNameRule, CutsThenDropsWhatIsNotLetterDigitOrSpace) {
  struct Case {
    const char* typed;
    const char* kept;
    bool rejected;
  } cases[] = {
      {"Fourteen chars", "Fourteen chars", false},
      {"Fifteen chars!!", "Fifteen chars", true},  // cut first: the 15th goes, the 14th is refused
      {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMN", false},
      {"Studio!", "Studio", true},
      {"a!b@c#", "abc", true},  // a paste loses every refused character, not just the last
      {"Caf\xC3\xA9 Co", "Caf Co", true},
      {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80\xF0\x9F\x98\x80", "", true},
      {"", "", false},
      {"tab\there", "tabhere", true},
  };
  for (const auto& c : cases) {
    DevNameEdit e = editDevName(c.typed, 14);
    EXPECT_EQ(e.text, c.kept) << c.typed;
    EXPECT_EQ(e.rejected, c.rejected) << c.typed;
  }
}

TEST(DevNameRule, CutCountsCharactersAndNeverSplitsOne) {
  // Fourteen two-byte letters then one more: the cut keeps whole characters, which are then refused.
  std::string typed;
  for (int i = 0; i < 15; ++i) typed += "\xC3\xA9";
  typed += "x";
  DevNameEdit e = editDevName(typed, 14);
  EXPECT_EQ(e.text, "");
  // A byte sequence cut short at the end of a paste is dropped, not read past.
  EXPECT_EQ(editDevName("ok\xE2\x82", 14).text, "ok");
}

TEST(DevNameRule, EverySuggestionCanBeTypedAsItStands) {
  for (const char* s : kDevNameSuggestions) EXPECT_EQ(editDevName(s, 14).text, s);
}

TEST(JoinedDate, MonthDayYearWithoutLeadingZeros) {
  EXPECT_EQ(joinedDate({2020, 7, 4}), "7 4, 2020");
  EXPECT_EQ(joinedDate({1999, 12, 31}), "12 31, 1999");
}

TEST(PlayTime, TwoDigitFieldsAndLongHours) {
  struct Case {
    long long seconds;
    const char* shown;
  } cases[] = {
      {3725, "01:02:05"}, {0, "00:00:00"}, {359999, "99:59:59"}, {360000, "100:00:00"}, {-5, "00:00:00"}};
  for (const auto& c : cases) EXPECT_EQ(formatPlayTime(c.seconds), c.shown) << c.seconds;
}

TEST(ReviewRule, InAppPromptFromIos103) {
  struct Case {
    const char* version;
    bool prompt;
  } cases[] = {{"10.3.1", true},       {"10.3", true}, {"11", true},    {"12.0.1", true}, {"10.2.1", false},
               {"9.9", false},         {"", false},    {"beta", false}, {"10.", false},   {"10.x", false},
               {"1000000000.3", false}};
  for (const auto& c : cases) EXPECT_EQ(inAppReviewByVersion(c.version), c.prompt) << c.version;
}

TEST(TitleJokes, OneLinersOfTheRightLength) {
  for (const char* j : kTitleJokes) {
    size_t n = std::strlen(j);
    EXPECT_GE(n, 38u) << j;
    EXPECT_LE(n, 84u) << j;
  }
}
