// The experience award on the dashboard after an app is finished: counting, level rises,
// energy, the overlays that follow, and the guards while it runs.
#include "core/dashboard_hooks.h"
#include "dashboard/dashboard_fixture.h"

namespace {

class DashboardAward : public DashboardFixture {
 protected:
  void SetUp() override {
    DashboardFixture::SetUp();
    addApp("Tide Clock", 4, 4);
    saveApps();
    player.level = 1;
    player.nextxp = findXP(1);
    player.curappID = 1;
  }
  void award(int64_t startxp, int64_t amount) {
    player.startxp = startxp;
    player.xpearned = amount;
    enterDashboard();
    auto* hooks = dynamic_cast<DashboardHooks*>(scene::current());
    ASSERT_NE(hooks, nullptr);
    hooks->earnXP();
  }
};

TEST_F(DashboardAward, CrossingALevelOpensTheLevelUpAfterTheLastStep) {
  int64_t energy = player.energy;
  award(15, 12);
  EXPECT_TRUE(addingxp);
  // 300 ms wait, then a step every 50 ms: the fifth step (at 550 ms) finishes level 1.
  cmd("wait 590");
  EXPECT_EQ(get("player.level"), 2);
  EXPECT_EQ(get("player.startxp"), 0);
  EXPECT_EQ(text("level"), "2");
  EXPECT_EQ(player.energy, energy + 2);
  cmd("wait 400");  // the twelfth step (900 ms) and the closing one (950 ms)
  EXPECT_FALSE(addingxp);
  EXPECT_EQ(overlayName(), "");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "");
  cmd("wait 150");
  EXPECT_EQ(text("xp"), "7/30");
  EXPECT_EQ(saved("player.level"), 2);
  EXPECT_EQ(saved("player.startxp"), 7);
  EXPECT_EQ(saved("player.energy"), energy + 2);
  EXPECT_EQ(text("energy"), std::to_string(energy + 2));
  EXPECT_EQ(get("ovID"), 4);
  EXPECT_EQ(overlayName(), "ov_levelup");
}

TEST_F(DashboardAward, EndingExactlyOnNextxpLevelsUpToZero) {
  award(15, 5);
  cmd("wait 2000");
  EXPECT_EQ(saved("player.level"), 2);
  EXPECT_EQ(saved("player.startxp"), 0);
  EXPECT_EQ(saved("player.xp"), 5);
}

// Level 99 is the last: finishing it gives its 2 energy once, the level stays, the experience
// counts on past nextxp, and no level-up follows.
TEST_F(DashboardAward, AtLevelNinetyNineTheLevelStaysAndItsEnergyComesOnce) {
  player.level = 99;
  player.nextxp = findXP(99);
  const int64_t energy = player.energy;
  award(995, 20);
  cmd("wait 2200");
  EXPECT_FALSE(addingxp);
  EXPECT_EQ(saved("player.level"), 99);
  EXPECT_EQ(saved("player.nextxp"), 1000);
  EXPECT_EQ(saved("player.startxp"), 1015);
  EXPECT_EQ(saved("player.energy"), energy + 2);
  EXPECT_NE(overlayName(), "ov_levelup");
}

TEST_F(DashboardAward, AnUpdateWithoutALevelEndsQuietly) {
  newapp.update = true;
  award(0, 4);
  player.appcomplete = true;  // as the completion overlay leaves it
  cmd("wait 2000");
  EXPECT_EQ(saved("player.startxp"), 4);
  EXPECT_FALSE(player.appcomplete);
  EXPECT_EQ(overlayName(), "");
}

// Level 3 wins star 2 and achievement 7, level 10 achievement 8 alone, level 25 star 8 alone.
TEST_F(DashboardAward, ReachingLevelsThreeTenAndTwentyFiveWinTheirStarsAndAchievements) {
  struct Case {
    int from, star;
    const char* achievement;
  } cases[] = {{2, 2, "ovr-gn-android-ach-07"}, {9, 0, "ovr-gn-android-ach-08"}, {24, 8, nullptr}};
  loggedIntoGC = true;
  for (const Case& c : cases) {
    SCOPED_TRACE("from level " + std::to_string(c.from));
    player.starsunlocked.assign(10, 0);
    player.level = c.from;
    player.nextxp = findXP(c.from);
    cmd("calls");
    award(player.nextxp - 1, 1);
    cmd("wait 500");
    EXPECT_EQ(saved("player.level"), c.from + 1);
    for (int star = 1; star <= 10; ++star)
      EXPECT_EQ(player.starsunlocked[star], star == c.star ? 1 : 0) << star;
    if (c.star) {
      EXPECT_EQ(saved("player.starsunlocked[" + std::to_string(c.star) + "]"), 1);
    }
    std::vector<std::string> sent;
    const auto calls = cmd("calls")["calls"];
    for (auto& call : calls) {
      const std::string text = call.get<std::string>();
      if (text.rfind("gamenetwork: unlock ", 0) == 0) sent.push_back(text.substr(20, 21));
    }
    EXPECT_EQ(sent, c.achievement ? std::vector<std::string>{c.achievement} : std::vector<std::string>{})
        << calls;
    cmd("wait 1000");
    if (overlayName() == "ov_levelup") cmd("tap ok");
    cmd("wait 600");
  }
}

TEST_F(DashboardAward, SignedOutStillWinsTheStarButSendsNothing) {
  player.level = 2;
  player.nextxp = findXP(2);
  award(29, 1);
  cmd("wait 500");
  EXPECT_EQ(saved("player.starsunlocked[2]"), 1);
  auto calls = cmd("calls")["calls"];
  for (auto& c : calls) EXPECT_EQ(c.get<std::string>().find("unlock"), std::string::npos);
}

TEST_F(DashboardAward, NothingLeavesWhileItRuns) {
  scene::registerScene("m_charts", [] { return std::make_unique<scene::Scene>(); });
  award(0, 10);
  cmd("wait 400");
  cmd("tap tab_charts");
  cmd("key back");
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_menu");
}

// One award from level 1 to 3: level 2 brings a category and features, level 3 a store item
// and prices. Both levels' unlocks are applied, and the overlay shows every page.
TEST_F(DashboardAward, CrossingTwoLevelsAppliesAndShowsBothLevelsUnlocks) {
  newapp.update = true;
  int cats = player.skill_cat_limit, price = player.skill_price, features = player.catfeatures[1];
  award(0, 50);
  cmd("wait 3600");  // 50 steps, then 500 ms
  ASSERT_EQ(overlayName(), "ov_levelup");
  EXPECT_EQ(get("player.level"), 3);
  EXPECT_EQ(player.skill_cat_limit, cats + 1);
  EXPECT_EQ(saved("player.skill_cat_limit"), cats + 1);
  EXPECT_EQ(player.catfeatures[1], features + 1);
  EXPECT_EQ(player.skill_price, price + 1);
  cmd("wait 1000");
  std::vector<std::string> pages = {text("page_title")};
  for (int i = 0; i < 3; ++i) {
    cmd("tap ok");
    cmd("wait 600");
    if (overlayName() != "ov_levelup") break;
    pages.push_back(text("page_title"));
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"New App Category", "New App Features", "New Store Upgrades",
                                             "New App Prices"}));
}

}  // namespace

namespace {

using CompletionAchievements = DashboardFixture;

// The completion overlay reports a studio of exactly five apps (achievement 9) and of exactly
// fifteen (achievement 10), counting every app the player has; other counts report nothing.
TEST_F(CompletionAchievements, AtExactlyFiveAndFifteenApps) {
  loggedIntoGC = true;
  for (int apps : {4, 5, 6, 15}) {
    SCOPED_TRACE(std::to_string(apps) + " apps");
    player.apps.clear();
    for (int i = 1; i <= apps; ++i) addApp("App " + std::to_string(i), i == 1 ? 4 : 1, 4);
    saveApps();
    player.curappID = 1;
    player.appcomplete = true;
    newapp.update = false;
    cmd("calls");
    enterDashboard();
    cmd("wait 800");
    ASSERT_EQ(overlayName(), "ov_appcomplete");
    const std::string calls = cmd("calls")["calls"].dump();
    EXPECT_EQ(calls.find("unlock ovr-gn-android-ach-09") != std::string::npos, apps == 5) << calls;
    EXPECT_EQ(calls.find("unlock ovr-gn-android-ach-10") != std::string::npos, apps == 15) << calls;
  }
}

}  // namespace
