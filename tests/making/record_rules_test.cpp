// What Okay writes into an app record and what launch day adds to it, on the records alone.
#include <gtest/gtest.h>

#include <set>

#include "making/app_commit.h"
#include "making/design_rules.h"
#include "making/launch_day.h"
#include "making/reviews.h"
#include "making_fixture.h"

namespace {

using RecordRulesTest = MakingFixture;

TEST(FirstConversionRate, ByComplexityBandAndPrice) {
  struct Case {
    int complexity, price, rate;
  } cases[] = {{3, 2, 1}, {5, 0, 6}, {6, 1, 2}, {10, 0, 7}, {11, 0, 9}, {11, 3, 4}};
  for (const auto& c : cases) EXPECT_EQ(firstConversionRate(c.complexity, c.price), c.rate) << c.complexity;
}

// The base charge of an update, at each edge of its bands.
TEST(UpdateCharge, ByComplexityBand) {
  struct Case {
    int complexity;
    int64_t charge;
  } cases[] = {{0, 0}, {1, 200}, {5, 200}, {6, 400}, {10, 400}, {11, 600}};
  for (const auto& c : cases) EXPECT_EQ(updateCharge(c.complexity), c.charge) << c.complexity;
}

TEST_F(RecordRulesTest, UpdateRatesAndTheBoardEntryOfARename) {
  struct Case {
    int oldPrice, newPrice, rate, lastRate;
    int wantRate, wantLast;
  } cases[] = {
      {3, 0, 12, 12, 18, 18},  // free: +5, then +1
      {0, 0, 6, 6, 7, 7},      // free already: only the +1
      {3, 0, 17, 17, 22, 17},  // free past the limit: no +1, last stays
      {2, 2, 19, 19, 20, 20},
      {2, 2, 20, 20, 20, 20},
      // Boosted: the fall-back keeps below the boosted rate, so the boost still ends, but takes
      // the rise it would have had unboosted (4/4 goes to 5/5), so the update outlasts the boost.
      {2, 2, 9, 4, 10, 5},
      {2, 2, 15, 5, 16, 6},
      {3, 0, 9, 4, 15, 10},
      {3, 0, 25, 17, 30, 17},  // as unboosted at 17: a +5 past the limit is for the boost only
  };
  for (const auto& c : cases) {
    player.apps.clear();
    player.numapps = 0;
    App& app = addFinishedApp("Same Name", 1, {1});
    app.price = c.oldPrice;
    app.conversionrate = c.rate;
    app.lastconversionrate = c.lastRate;
    newapp = {};
    newapp.appID = 1;
    newapp.update = true;
    newapp.oldtitle = newapp.title = "Same Name";
    newapp.category = 1;
    newapp.complexity = 3;
    newapp.price = c.newPrice;
    newfeatures.assign(10, 0);
    newfeatures[1] = 1;
    commitDesign();
    EXPECT_EQ(saved("player.apps[1].conversionrate"), c.wantRate) << c.rate;
    EXPECT_EQ(saved("player.apps[1].lastconversionrate"), c.wantLast) << c.rate;
  }

  struct FakeBoard : leaderboard::Client {
    std::vector<std::string> removed;
    void configure(const leaderboard::Config&) override {}
    void add(const std::string&, long long, leaderboard::Callback) override {}
    void remove(const std::string& name, leaderboard::Callback) override { removed.push_back(name); }
    void fetch(leaderboard::Callback) override {}
  } board;
  leaderboard::setClient(&board);
  leaderboard::configure({});
  player.uid = "QVQV0123456789abc";
  commitDesign();  // title kept: the board is left alone
  EXPECT_TRUE(board.removed.empty());
  newapp.title = "New Name";
  commitDesign();
  ASSERT_EQ(board.removed.size(), 1u);
  EXPECT_EQ(board.removed[0], "Same+NameQVQV0123456789abcXXXXTess+Lindqvist");
}

TEST_F(RecordRulesTest, LaunchSalesStarsAndTheAppShopFeature) {
  struct Case {
    int bugs, lo, hi;
  } cases[] = {{6, 1, 1}, {40, 1, 1}, {1, 1, 3}, {5, 1, 3}, {0, 2, 5}};
  for (const auto& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(drawLaunchStars(c.bugs));
    EXPECT_EQ(*seen.begin(), c.lo) << c.bugs;
    EXPECT_EQ(*seen.rbegin(), c.hi) << c.bugs;
  }

  App& free = addFinishedApp("Free One", 1, {1});
  free.price = 0;
  App& paid = addFinishedApp("Paid One", 1, {1});
  paid.price = 4;
  player.money = 100;
  for (int i = 0; i < 3; ++i) {
    recordLaunchSale(1, 4);
    recordLaunchSale(2, 2);
  }
  EXPECT_EQ(saved("player.apps[1].downloads"), 3);
  EXPECT_EQ(saved("player.apps[1].numratings"), 3);
  EXPECT_EQ(saved("player.apps[1].rating"), 12);
  EXPECT_EQ(saved("player.apps[1].sales"), 0);
  EXPECT_EQ(saved("player.apps[2].sales"), 12);
  EXPECT_EQ(saved("player.money"), 112);
  EXPECT_EQ(saved("player.networth"), 5012);
  EXPECT_EQ(saved("player.daysales[" + std::to_string(player.whichdaysales) + "]"), 12);

  // One draw in a hundred features the launch; find a seed that does.
  player.apps[2].conversionrate = player.apps[2].lastconversionrate = 7;
  bool featured = false;
  for (int s = 0; s < 1000 && !featured; ++s) {
    rnd::seed(s);
    featured = drawAppShopFeature(2);
  }
  ASSERT_TRUE(featured);
  EXPECT_EQ(saved("player.apps[2].lastconversionrate"), 7);
  EXPECT_EQ(saved("player.apps[2].conversionrate"), 25);
}

TEST(Reviews, EveryLineFitsWithTheLongestHandle) {
  std::set<std::string> handles;
  size_t longest = 0;
  for (int h = 1; h <= kHandles; ++h) {
    std::string s = handle(h);
    EXPECT_TRUE(s.size() >= 5 && s.size() <= 13) << s;
    handles.insert(s);
    longest = std::max(longest, s.size());
  }
  EXPECT_EQ(handles.size(), static_cast<size_t>(kHandles));
  std::string widest(longest, 'x');
  for (int stars = 1; stars <= 5; ++stars) {
    for (int n = 1; n <= kReviewsPerStar; ++n) {
      const Review& r = reviewFor(stars, n);
      std::string l1 = r.line1, l2 = r.line2, l3 = signatureLine(r, widest);
      EXPECT_LE(l1.size(), kReviewLineLimit) << l1;
      EXPECT_LE(l2.size(), kReviewLineLimit) << l2;
      EXPECT_LE(l3.size(), kReviewLineLimit) << l3;
      EXPECT_EQ(l1.front(), '"') << l1;
      // The closing quote ends the review text, wherever it ends.
      std::string end = *r.tail ? r.tail : l2.empty() ? l1 : l2;
      EXPECT_EQ(end.back(), '"') << stars << "/" << n;
    }
  }
}

}  // namespace
