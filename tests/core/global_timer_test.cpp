// The sales tick: revenue of a sale, the order of its draws, and what it saves.
#include "economy/global_timer.h"

#include "fixture.h"

namespace coretest {
namespace {

class GlobalTimerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    settings.load();
    player.daysales.assign(7, 0);
    player.starsunlocked.assign(10, 0);
  }
  App& addApp(int rate, int price = 0, int iap = 0, int ads = 0) {
    App a;
    a.title = "App " + std::to_string(player.numapps + 1);
    a.complexity = a.progress = 6;
    a.conversionrate = rate;
    a.price = price;
    a.iap = iap;
    a.ads = ads;
    player.apps.push_back(a);
    ++player.numapps;
    return player.apps[player.apps.size()];
  }
};

TEST_F(GlobalTimerTest, RevenueOfASaleFollowsPriceInAppItemsAndAdverts) {
  struct Case {
    int price, iap, ads, rate, level;
    int64_t downloadsBefore;
    int64_t revenue, sales, adrevenue;
  } cases[] = {
      {3, 1, 1, 6, 4, 99, 9, 3, 6},   // 4 x 0.06 rounds to 0, the 100th download x 0.06 = 6
      {0, 1, 0, 100, 7, 0, 7, 7, 0},  // in-app: level x rate
      {0, 0, 1, 100, 1, 0, 1, 0, 1},  // first download of a sure seller
      {0, 1, 0, 100, 25, 0, 25, 25, 0}, {0, 0, 1, 100, 1, 49, 50, 0, 50},
      {0, 1, 0, 50, 1, 0, 1, 1, 0},  // 0.5 rounds up
      {2, 0, 0, 100, 1, 0, 2, 2, 0},
  };
  for (const auto& c : cases) {
    resetState();
    settings.load();
    player.daysales.assign(7, 0);
    player.starsunlocked.assign(10, 0);
    player.level = c.level;
    player.money = player.networth = 100;
    player.whichdaysales = 3;
    App& app = addApp(c.rate, c.price, c.iap, c.ads);
    app.downloads = c.downloadsBefore;
    // Find a seed whose first draw sells, so the case does not hang on luck.
    for (uint64_t s = 0;; ++s) {
      rnd::seed(s);
      if (rnd::between(1, 100) <= c.rate) {
        rnd::seed(s);
        break;
      }
    }
    globalTimer();
    SCOPED_TRACE(c.price * 1000 + c.rate);
    EXPECT_EQ(app.downloads, c.downloadsBefore + 1);
    EXPECT_EQ(player.money, 100 + c.revenue);
    EXPECT_EQ(player.networth, 100 + c.revenue);
    EXPECT_EQ(player.daysales[3], c.revenue);
    EXPECT_EQ(app.sales, c.sales);
    EXPECT_EQ(app.adrevenue, c.adrevenue);
    EXPECT_TRUE(app.solditem);
    EXPECT_TRUE(player.sold);
  }
}

TEST_F(GlobalTimerTest, DrawsComeInOrderSaleRatingValueAppAfterApp) {
  addApp(100);
  addApp(1);
  addApp(37, 1);
  for (uint64_t seed = 0; seed < 300; ++seed) {
    // Replay the draws the tick must make, with the same seed.
    rnd::seed(seed);
    struct Expect {
      bool sold = false;
      int rating = 0;
    } expect[4];
    for (int slot = 1; slot <= 3; ++slot) {
      if (rnd::between(1, 100) > player.apps[slot].conversionrate) continue;
      expect[slot].sold = true;
      if (rnd::between(1, 10) == 5) expect[slot].rating = rnd::between(1, 5);
    }
    const int next = rnd::between(1, 1000000);

    std::vector<App> before(player.apps.begin(), player.apps.end());
    rnd::seed(seed);
    globalTimer();
    for (int slot = 1; slot <= 3; ++slot) {
      const App& a = player.apps[slot];
      const App& b = before[static_cast<std::size_t>(slot - 1)];
      ASSERT_EQ(a.downloads, b.downloads + (expect[slot].sold ? 1 : 0)) << seed << " slot " << slot;
      ASSERT_EQ(a.numratings, b.numratings + (expect[slot].rating ? 1 : 0)) << seed;
      ASSERT_EQ(a.rating, b.rating + expect[slot].rating) << seed;
      if (expect[slot].rating) {
        std::string key = "player.apps[" + std::to_string(slot) + "].";
        EXPECT_EQ(settings.get(key + "rating"), Value(static_cast<double>(a.rating)));
        EXPECT_EQ(settings.get(key + "numratings"), Value(static_cast<double>(a.numratings)));
      }
    }
    ASSERT_EQ(rnd::between(1, 1000000), next) << "the tick drew exactly the draws above";
  }
  EXPECT_EQ(player.playtime, 300);
  // The 300th second is one of the tick's own saves of the counters.
  EXPECT_EQ(settings.get("player.money"), Value(static_cast<double>(player.money)));
  EXPECT_EQ(settings.get("player.apps[1].downloads"), Value(static_cast<double>(player.apps[1].downloads)));
}

TEST_F(GlobalTimerTest, TheCountersReachTheFileEveryThirtySecondsOfPlay) {
  addApp(100, 2);
  addApp(100, 1).progress = 0;  // in progress: its counters are not the tick's
  player.whichdaysales = 4;
  const std::string stamp = player.lastlogin = "2024-03-05T06:00:00Z";
  auto fileHolds = [](const char* key) {
    Settings disk;
    disk.load();
    return disk.get(key);
  };
  for (int second = 1; second < 30; ++second) globalTimer();
  EXPECT_TRUE(fileHolds("player.money").isNothing()) << "between saves the counters live in memory";
  globalTimer();
  EXPECT_EQ(fileHolds("player.playtime"), Value(30));
  EXPECT_EQ(fileHolds("player.money"), Value(static_cast<double>(player.money)));
  EXPECT_EQ(fileHolds("player.networth"), Value(static_cast<double>(player.networth)));
  EXPECT_EQ(fileHolds("player.daysales[4]"), Value(static_cast<double>(player.daysales[4])));
  EXPECT_EQ(fileHolds("player.apps[1].downloads"), Value(30));
  EXPECT_EQ(fileHolds("player.apps[1].sales"), Value(60));
  EXPECT_EQ(fileHolds("player.apps[1].adrevenue"), Value(0));
  EXPECT_TRUE(fileHolds("player.apps[2].downloads").isNothing());
  // A crash from now on measures its time away from this moment, not from an older stamp.
  EXPECT_EQ(fileHolds("player.lastlogin"), Value("2024-03-05T07:08:09Z"));

  // A time away waiting to be settled moves the stamp back by itself: a kill then pays the wait
  // once, and not the minutes these counters hold. A game in the background keeps its stamp.
  player.timegone = 100;
  for (int second = 0; second < 30; ++second) globalTimer();
  EXPECT_EQ(fileHolds("player.playtime"), Value(60));
  EXPECT_EQ(fileHolds("player.lastlogin"), Value("2024-03-05T07:06:29Z"));
  player.lastlogin = stamp;
  player.timegone = 0;
  player.suspended = true;
  for (int second = 0; second < 30; ++second) globalTimer();
  EXPECT_EQ(fileHolds("player.playtime"), Value(90));
  EXPECT_EQ(player.lastlogin, stamp);
}

TEST_F(GlobalTimerTest, FreePlainAppsUnfinishedAppsAndNoApps) {
  globalTimer();
  EXPECT_EQ(player.playtime, 1);
  EXPECT_FALSE(player.sold);

  App& unfinished = addApp(100, 5);
  unfinished.progress = 2;
  App& plain = addApp(100);
  for (int i = 0; i < 20; ++i) globalTimer();
  EXPECT_EQ(player.apps[1].downloads, 0);
  EXPECT_EQ(player.apps[2].downloads, 20);
  EXPECT_FALSE(plain.solditem);
  EXPECT_TRUE(player.sold);
  EXPECT_EQ(player.money, 0);
  EXPECT_EQ(player.daysales[1], 0);
}

// Each sale lands exactly on its mark: "10,000 or more" counts the mark itself.
TEST_F(GlobalTimerTest, NetWorthStarsAreWonAtTheSaleThatCrossesTheMark) {
  addApp(100, 10);
  player.networth = 9990;
  globalTimer();
  EXPECT_EQ(player.starsunlocked[4], 1);
  EXPECT_EQ(settings.get("player.starsunlocked[4]"), Value(1));
  EXPECT_EQ(player.starsunlocked[10], 0);
  player.networth = 999990;
  globalTimer();
  EXPECT_EQ(player.starsunlocked[10], 1);
  EXPECT_EQ(settings.get("player.starsunlocked[10]"), Value(1));
}

}  // namespace
}  // namespace coretest
