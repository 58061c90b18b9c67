// The calendar: days passed, ageing, boosts ending and the seven-day sales roll.
#include "economy/day_change.h"

#include <numeric>

#include "economy_fixture.h"
#include "platform/scene.h"

using DayChangeTest = EconomyFixture;

TEST(DaysPassed, CountsTurnedMonthsAsThirtyDaysAndCapsAtSeven) {
  struct Case {
    int lastday, today, days;
  } cases[] = {
      {7, 7, 0},    // same day
      {7, 9, 2},    //
      {28, 2, 4},   // the month turned: (30 - 28) + 2
      {31, 1, 1},   // from the 31st only today counts
      {30, 1, 1},   //
      {1, 20, 7},   // more than a week
      {29, 28, 7},  // almost a month back round
      {12, 12, 0},  // a whole month away ending on the same day
  };
  for (const Case& c : cases)
    EXPECT_EQ(daysPassed(c.lastday, c.today), c.days) << c.lastday << " -> " << c.today;
}

TEST_F(DayChangeTest, SameDayBooksTheTotalIntoTheCurrentSlotAndAgesNothing) {
  App& app = addApp(5);
  setWeek({10, 20, 0, 0, 0, 0, 0}, 2);
  checkDayChange(35);
  EXPECT_EQ(week(), (std::vector<int64_t>{10, 55, 0, 0, 0, 0, 0}));
  EXPECT_EQ(savedNumber("player.daysales[2]"), 55);
  EXPECT_EQ(app.lifectr, 1);
  EXPECT_EQ(player.whichdaysales, 2);
}

TEST_F(DayChangeTest, OneDayMovesTheCurrentSlotOrShiftsAFullWeek) {
  addApp(5);
  goToDay(8);
  setWeek({1, 2, 3, 0, 0, 0, 0}, 3);
  checkDayChange(40);
  EXPECT_EQ(week(), (std::vector<int64_t>{1, 2, 3, 40, 0, 0, 0}));
  EXPECT_EQ(savedNumber("player.whichdaysales"), 4);
  EXPECT_EQ(savedNumber("player.lastday"), 8);

  goToDay(9);
  setWeek({1, 2, 3, 4, 5, 6, 7}, 7);
  checkDayChange(40);
  EXPECT_EQ(week(), (std::vector<int64_t>{2, 3, 4, 5, 6, 7, 40}));
  EXPECT_EQ(savedNumber("player.daysales[7]"), 40);
  EXPECT_EQ(savedNumber("player.daysales[1]"), 2);
  EXPECT_EQ(player.whichdaysales, 7);
}

// Several days: the total is spread at random, so the cases check where the parts land, what
// the other slots keep and what the parts add up to.
TEST_F(DayChangeTest, SeveralDaysSpreadTheTotalOverTheMissedDays) {
  constexpr int64_t P = -1;  // a slot that holds a part of the spread
  struct Case {
    int w0, days;
    std::vector<int64_t> before, after;
    int64_t partsSum;
    int w;
  } cases[] = {
      // Within the week: the parts add to slots 2..4 (slot 2 held 4); slot 5 keeps its 9.
      {2, 3, {1, 4, 0, 0, 9, 0, 0}, {1, P, P, P, 9, 0, 0}, 94, 5},
      // Running past slot 7: slots 5 and 6 are set to parts, then the week shifts twice.
      {5, 4, {1, 2, 3, 4, 5, 6, 7}, {3, 4, P, P, 7, P, P}, 90, 7},
      // A full week: three shifts.
      {7, 3, {1, 2, 3, 4, 5, 6, 7}, {4, 5, 6, 7, P, P, P}, 90, 7},
      // A week away from slot 1: six slots set, one shift; the first day's part drops out.
      {1, 7, {5, 0, 0, 0, 0, 0, 0}, {P, P, P, P, P, 0, P}, -1, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("w0 " + std::to_string(c.w0) + ", " + std::to_string(c.days) + " days");
    player.lastday = 1;
    goToDay(1 + c.days);
    int k = 1;
    for (int64_t v : c.before) {
      settings.set("player.daysales[" + std::to_string(k) + "]", static_cast<double>(v));
      player.daysales[k++] = v;
    }
    player.whichdaysales = c.w0;
    checkDayChange(90);
    int64_t parts = 0;
    for (int s = 1; s <= 7; ++s) {
      const int64_t v = player.daysales[s];
      EXPECT_EQ(savedNumber("player.daysales[" + std::to_string(s) + "]"), static_cast<double>(v)) << s;
      if (c.after[s - 1] == P) {
        parts += v;
      } else {
        EXPECT_EQ(v, c.after[s - 1]) << "slot " << s;
      }
    }
    if (c.partsSum >= 0) {
      EXPECT_EQ(parts, c.partsSum);
    }
    EXPECT_LE(parts, 90 + 4);
    EXPECT_EQ(player.whichdaysales, c.w);
    EXPECT_EQ(savedNumber("player.whichdaysales"), c.w);
  }
}

TEST_F(DayChangeTest, NothingOrTooLittleToSpreadGivesEmptyDaysAndNoFault) {
  for (int64_t total : {0, 1, 2}) {
    player.lastday = 1;
    goToDay(6);  // five days
    setWeek({0, 0, 0, 0, 0, 0, 0}, 1);
    checkDayChange(total);
    EXPECT_EQ(std::accumulate(player.daysales.begin(), player.daysales.end(), int64_t{0}), total);
    EXPECT_EQ(player.whichdaysales, 6);
    for (int64_t v : player.daysales) EXPECT_GE(v, 0);
  }
}

TEST_F(DayChangeTest, FinishedAppsAgeAndDecayOneStepPerChange) {
  struct Case {
    int rate, last, lifectr;
    int64_t downloads;
    bool complete;
    int wantRate, wantLast, wantLifectr;
    int64_t wantDownloads;
  } cases[] = {
      {5, 5, 2, 50, true, 5, 5, 4, 50},     // within its life: only older
      {5, 5, 6, 500, true, 5, 5, 8, 500},   // on its last day of life: still whole
      {5, 5, 7, 50, true, 4, 4, 8, 50},     // past its life: one step down
      {1, 1, 8, 50, true, 1, 1, 8, 50},     // a rate of 1 stays
      {5, 5, 8, 100, true, 4, 4, 8, 100},   // 100 downloads stay
      {5, 5, 8, 101, true, 4, 4, 8, 96},    // 101 lose 5 (5.05 rounds to 5)
      {5, 5, 8, 1000, true, 4, 4, 8, 950},  //
      {9, 4, 8, 50, true, 8, 8, 8, 50},     // boosted past its life: no fall back
      {5, 5, 2, 500, false, 5, 5, 2, 500},  // in progress: untouched
  };
  for (const Case& c : cases) {
    App& a = addApp(c.rate, 0, 0, 0, c.complete);
    a.lastconversionrate = c.last;
    a.lifectr = c.lifectr;
    a.downloads = c.downloads;
  }
  const int campaign = player.items[20];
  goToDay(9);  // two days after the 7th
  checkDayChange(0);
  for (int i = 1; i <= std::ssize(cases); ++i) {
    const Case& c = cases[i - 1];
    const App& a = player.apps[i];
    SCOPED_TRACE("app " + std::to_string(i));
    EXPECT_EQ(a.conversionrate, c.wantRate);
    EXPECT_EQ(a.lastconversionrate, c.wantLast);
    EXPECT_EQ(a.lifectr, c.wantLifectr);
    EXPECT_EQ(a.downloads, c.wantDownloads);
    const std::string key = "player.apps[" + std::to_string(i) + "].";
    if (c.complete) {
      EXPECT_EQ(savedNumber(key + "lifectr"), c.wantLifectr);
      EXPECT_EQ(savedNumber(key + "conversionrate"), c.wantRate == c.rate ? -1 : c.wantRate);
    } else {
      EXPECT_EQ(savedNumber(key + "lifectr"), -1);
    }
  }
  // No boost fell back, so the campaign stays as it was.
  EXPECT_EQ(player.items[20], campaign);
}

TEST_F(DayChangeTest, TenDaysAwayAgeSevenDaysButDecayOnce) {
  App& a = addApp(6);
  a.lifectr = 7;
  moveClock(10 * 86400);  // 7 March -> 17 March
  checkDayChange(0);
  EXPECT_EQ(a.lifectr, 8);  // 14 capped at the life span
  EXPECT_EQ(a.conversionrate, 5);
  EXPECT_EQ(player.lastday, 17);
}

TEST_F(DayChangeTest, ADayChangeEndsABoostAndFreesTheCampaign) {
  App& a = addApp(8);
  a.lastconversionrate = 3;
  player.items[20] = 1;  // bought: the boost it started runs until today
  goToDay(8);
  checkDayChange(0);
  EXPECT_EQ(a.conversionrate, 3);
  EXPECT_EQ(savedNumber("player.apps[1].conversionrate"), 3);
  EXPECT_EQ(player.items[20], 0);
  EXPECT_EQ(savedNumber("player.items[20]"), 0);
}

// No boost is seen to end in these cases, yet none runs after the day change: the campaign
// must come back to the shop all the same, and it stays taken while a boost still runs.
TEST_F(DayChangeTest, TheCampaignIsFreedWheneverNoBoostRunsAfterTheDayChange) {
  struct Case {
    const char* what;
    bool pastLife, finished, unfinishedBoosted;
    int freed;
  } cases[] = {
      {"a boosted app past its life decays out of its boost", true, true, false, 0},
      {"bought while no app was finished", false, false, false, 0},
      {"an unfinished app still carries a boost", false, false, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player.apps.clear();
    player.numapps = 0;
    player.lastday = gameclock::toFields(gameclock::now()).day;
    App& a = addApp(9, 0, 0, 0, c.finished);
    a.lastconversionrate = c.unfinishedBoosted ? 4 : c.finished ? 4 : 9;
    if (c.pastLife) a.lifectr = a.lifespan;
    player.items[20] = 1;
    moveClock(86400);
    checkDayChange(0);
    EXPECT_EQ(player.items[20], c.freed);
    if (c.freed == 0) {
      EXPECT_EQ(savedNumber("player.items[20]"), 0);
    }
  }
}

// The same through the game: back on the dashboard the next day, the shop sells it again.
TEST_F(DayChangeTest, ADecayedBoostGivesTheCampaignBackToTheShop) {
  App& a = addApp(9);
  a.lastconversionrate = 4;  // a campaign runs on an app at the end of its life
  a.lifectr = a.lifespan;
  player.items[20] = 1;
  player.name = "Tess Lindqvist";
  player.tutorial = 6;
  player.tutorial7 = 1;
  settings.setMany({{"player.items[20]", 1}, {"player.numapps", 1}});
  moveClock(86400);
  player.timegone = 86400;
  scene::gotoScene("m_menu");
  cmd("wait 100");
  EXPECT_EQ(a.conversionrate, 8);
  EXPECT_EQ(a.lastconversionrate, 8);
  EXPECT_EQ(saved("player.items[20]"), 0);
}
