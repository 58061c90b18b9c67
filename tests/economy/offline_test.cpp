// Offline earnings: draws, revenue, the three best places and what a settlement writes.
#include "economy/offline.h"

#include "core/time_stamp.h"
#include "economy/time_away.h"
#include "economy_fixture.h"

using OfflineTest = EconomyFixture;

// At a rate of 100 and a price of 1 the total equals the number of draws, so the extremes of 200
// runs show the range drawn from. For 3600 s the limit is 360, the lowest must be at most 37 and
// the highest at least 324. Each run sets timegone again because a settlement clears it.
TEST_F(OfflineTest, DrawsRangeOverTheTimeAwayOrATenthOfIt) {
  struct Case {
    int64_t timegone, most;
  } cases[] = {{5, 5}, {10, 10}, {3600, 360}};
  for (const Case& c : cases) {
    int64_t low = INT64_MAX, high = 0;
    for (int run = 0; run < 200; ++run) {
      player.apps.clear();
      addApp(100, 1);  // one copy and one coin per draw
      player.timegone = c.timegone;
      OfflineEarnings e = collectOffline();
      low = std::min(low, e.total);
      high = std::max(high, e.total);
    }
    EXPECT_GE(low, 1) << c.timegone;
    EXPECT_LE(low, 1 + c.most / 10) << c.timegone;
    EXPECT_LE(high, c.most) << c.timegone;
    EXPECT_GE(high, c.most * 9 / 10) << c.timegone;
  }
}

// Copies are rounded first and the advert share is taken from the rounded count: 45 draws at 10 %
// are 4.5, so 5 copies, and 10 % of 5 is 0.5, so 1 coin; taken from 4.5 it would be 0.45 and round
// to 0. The in-app share uses the level of 4, not the copies.
TEST_F(OfflineTest, RevenueOfOneAppFromItsCopiesPriceInAppItemsAndAdverts) {
  player.level = 4;
  struct Case {
    int rate, price, iap, ads;
    int64_t draws, copies, revenue;
  } cases[] = {
      {1, 3, 0, 0, 40, 0, 0},    // 0.4 copies round to none
      {1, 3, 1, 0, 40, 0, 0},    // in-app share 4 x 0.01 rounds to 0
      {50, 0, 1, 0, 40, 20, 2},  // in-app share only: 4 x 0.5
      {10, 0, 0, 1, 45, 5, 1},   // free with adverts: 4.5 -> 5 copies, 0.5 -> 1 coin
      {10, 2, 1, 1, 200, 20, 40 + 0 + 2},
      {20, 20, 0, 0, 1, 0, 0},  // 0.2 copies
  };
  for (const Case& c : cases) {
    player.apps.clear();
    addApp(c.rate, c.price, c.iap, c.ads);
    OfflinePlace p = offlineSales(1, c.draws);
    EXPECT_EQ(p.copies, c.copies) << c.rate << "/" << c.draws;
    EXPECT_EQ(p.revenue, c.revenue) << c.rate << "/" << c.draws;
  }
}

// In the first list 80 pushes 50 down, 60 goes in between them, and 20 finds no place. An equal
// revenue never displaces an earlier one, and a place nobody fills keeps app 0.
TEST(OfflinePlaces, BestThreeInOrderWithTiesKeepingTheEarlierApp) {
  auto placesOf = [](std::vector<int64_t> revenues) {
    std::array<OfflinePlace, 3> top{};
    for (std::size_t i = 0; i < revenues.size(); ++i)
      placeAmongBest(top, {static_cast<int>(i + 1), 1, revenues[i]});
    return std::vector<int>{top[0].app, top[1].app, top[2].app};
  };
  EXPECT_EQ(placesOf({50, 80, 60, 20}), (std::vector<int>{2, 3, 1}));
  EXPECT_EQ(placesOf({30, 30}), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(placesOf({10, 20, 30, 40}), (std::vector<int>{4, 3, 2}));
  EXPECT_EQ(placesOf({40, 30, 30, 30}), (std::vector<int>{1, 2, 3}));
}

// The total is 50 + 80 + 60 + 20 = 210, so money and net worth include the fourth app's 20, though
// its own sales stay 0. The -1 read for its saved sales is savedNumber's fallback: that key was
// not written.
TEST_F(OfflineTest, SettlementCreditsEveryAppButCountsOnlyTheBestThreeInTheirOwn) {
  // A one-second absence gives one draw each: revenue = price at a rate of 100.
  for (int price : {50, 80, 60, 20}) addApp(100, price);
  player.money = 1000;
  player.networth = 5000;
  player.timegone = 1;
  OfflineEarnings e = collectOffline();
  EXPECT_TRUE(e.ran && e.pending && e.credited);
  EXPECT_EQ(e.total, 210);
  EXPECT_EQ(e.top[0], (OfflinePlace{2, 1, 80}));
  EXPECT_EQ(e.top[1], (OfflinePlace{3, 1, 60}));
  EXPECT_EQ(e.top[2], (OfflinePlace{1, 1, 50}));
  EXPECT_EQ(player.apps[4].sales, 0);
  EXPECT_EQ(player.apps[4].downloads, 0);
  EXPECT_EQ(player.apps[2].sales, 80);
  EXPECT_EQ(savedNumber("player.apps[2].downloads"), 1);
  EXPECT_EQ(savedNumber("player.apps[4].sales"), -1);
  EXPECT_EQ(savedNumber("player.money"), 1210);
  EXPECT_EQ(savedNumber("player.networth"), 5210);
  // Same day: the total lands in today's slot.
  EXPECT_EQ(player.daysales[1], 210);
  EXPECT_EQ(player.timegone, 0);
  EXPECT_EQ(settings.get("player.lastlogin").text(), currentTimeStamp());
  // Nothing waits now: the next tick does nothing.
  EXPECT_FALSE(collectOffline().ran);
  EXPECT_EQ(player.money, 1210);
}

TEST_F(OfflineTest, WhatIsSettledWhenNothingOrNoAppEarned) {
  struct Case {
    const char* what;
    bool apps, inProgress;
    int64_t timegone;
    bool ran, cleared, dayChange;
  } cases[] = {
      {"only apps in progress", true, true, 600, true, true, true},
      {"no apps at all", false, false, 600, true, true, false},
      {"a clock set back", true, false, -3600, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player.apps.clear();
    // addApp is what refreshes numapps, so without this reset the case with no apps would keep the
    // count of the case before.
    player.numapps = 0;
    if (c.apps) addApp(50, 5, 0, 0, !c.inProgress);
    // An old day and an old stamp make it visible whether the day change ran and the stamp was
    // renewed; the two are separate, as the case without apps renews the stamp but leaves the day.
    player.lastday = 5;  // two days ago
    player.money = 100;
    player.lastlogin = "2020-03-01T00:00:00Z";
    player.timegone = c.timegone;
    OfflineEarnings e = collectOffline();
    EXPECT_EQ(e.ran, c.ran);
    EXPECT_FALSE(e.pending);
    EXPECT_FALSE(e.credited);
    EXPECT_EQ(player.money, 100);
    EXPECT_EQ(player.timegone, c.cleared ? 0 : c.timegone);
    EXPECT_EQ(player.lastlogin == currentTimeStamp(), c.cleared);
    EXPECT_EQ(player.lastday, c.dayChange ? 7 : 5);
  }
}

// The absence is 1,261,440,000 s, so up to 126,144,000 draws. At a price of 20 that can reach
// 2,522,880,000 coins, more than a signed 32-bit number holds, so the sums must stay 64-bit.
TEST_F(OfflineTest, YearsAwayPayWithoutOverflow) {
  addApp(100, 20, 1, 1);
  const int64_t away = int64_t{40} * 365 * 86400;
  player.timegone = away;
  OfflineEarnings e = collectOffline();
  EXPECT_GT(e.total, 0);
  EXPECT_LE(e.top[0].copies, away / 10);
  EXPECT_EQ(player.money, e.total);
}

TEST(TimeStamp, ReadsTheFirstStampAndRejectsWhatIsNoDate) {
  const int64_t moment = gameclock::fromFields({2020, 3, 7, 13, 5, 9});
  EXPECT_EQ(timeStampOf(moment), "2020-03-07T13:05:09Z");
  EXPECT_EQ(makeTimeStamp(timeStampOf(moment)), moment);
  EXPECT_EQ(makeTimeStamp("saved 2020-3-7T13:5:9 and 2021-01-01T00:00:00Z"), moment);
  // The text from its second character on would read as a valid stamp, so a digit directly before
  // the year must rule the match out.
  EXPECT_EQ(makeTimeStamp("12020-03-07T13:05:09Z"), std::nullopt);  // no four-digit year
  for (const char* bad : {"", "yesterday", "2020-03-07 13:05:09", "2020-13-07T13:05:09Z",
                          "2020-03-07T25:00:00Z", "2020-03-07T13:05", "99999999999-03-07T13:05:09Z"}) {
    EXPECT_EQ(makeTimeStamp(bad), std::nullopt) << bad;
  }
}

// The unreadable stamp must leave timegone at 0, not just fail: a time away that still waits is
// not measured again, and the good stamp after it could not give 1000.
TEST_F(OfflineTest, AStampThatDoesNotReadSettlesNothing) {
  addApp(50, 5);
  player.lastlogin = "garbled";
  measureTimeAway();
  EXPECT_EQ(player.timegone, 0);
  player.lastlogin = timeStampOf(gameclock::now() - 1000);
  measureTimeAway();
  EXPECT_EQ(player.timegone, 1000);
}
