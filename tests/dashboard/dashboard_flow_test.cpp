// Flows a player goes through on the dashboard: the main tutorial across the first app, the
// time away settled on entry, the ten-star celebration, and a long stay with apps selling.
#include "core/dashboard_hooks.h"
#include "dashboard/dashboard_fixture.h"
#include "economy/global_timer.h"
#include "platform/engine/runtime.h"

namespace {

using DashboardFlow = DashboardFixture;

TEST_F(DashboardFlow, MainTutorialRunsFromZeroToSixAcrossTheFirstApp) {
  loggedIntoGC = true;
  player.tutorial = 0;
  enterDashboard();
  cmd("wait 600");
  EXPECT_EQ(saved("player.tutorial"), 1);
  ASSERT_EQ(overlayName(), "ov_tutorial");
  EXPECT_TRUE(get("tutorialactive") == 1);
  cmd("tap veil");  // before the balloon has popped: nothing
  cmd("wait 700");
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon1.png");
  EXPECT_EQ(text("head"), "art/sprite_head1.png");
  cmd("tap veil");
  cmd("wait 200");
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon2.png");
  cmd("tap veil");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_TRUE(get("tutorialactive") == 0);

  // The wizard's second step moves the counter to 3; the next entry shows balloon 4.
  player.tutorial = 3;
  addApp("Tide Clock", 4, 4);
  saveApps();
  enterDashboard();
  cmd("wait 1600");
  EXPECT_EQ(saved("player.tutorial"), 4);
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon4.png");
  EXPECT_EQ(saved("player.starsunlocked[1]"), 0) << "star 1 waits for the first launch";
  EXPECT_EQ(cmd("calls")["calls"].dump().find("ach-01"), std::string::npos);
  cmd("tap veil");
  cmd("wait 300");

  // The first launch closes and refreshes the row: step 5 wins star 1 and achievement 1.
  dynamic_cast<DashboardHooks*>(scene::current())->refreshApp();
  cmd("wait 1400");
  EXPECT_EQ(saved("player.tutorial"), 5);
  EXPECT_EQ(saved("player.starsunlocked[1]"), 1);
  bool sent = false;
  auto calls = cmd("calls")["calls"];
  for (auto& c : calls)
    sent |= c.get<std::string>().rfind("gamenetwork: unlock ovr-gn-android-ach-01", 0) == 0;
  EXPECT_TRUE(sent) << calls.dump();
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon5.png");
  cmd("tap veil");
  cmd("wait 1000");  // the next tick
  cmd("wait 1900");
  EXPECT_EQ(saved("player.tutorial"), 6);
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon6.png");
  EXPECT_EQ(text("head"), "art/sprite_head4.png");
  cmd("tap veil");
  cmd("wait 300");

  // Done: no balloon comes again.
  enterDashboard();
  cmd("wait 3000");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(get("player.tutorial"), 6);
}

TEST_F(DashboardFlow, TimeAwayIsSettledAndHoldsTheScreenUntilItsNotice) {
  scene::registerScene("m_charts", [] { return std::make_unique<scene::Scene>(); });
  App& a = addApp("Tide Clock", 4, 4);
  a.conversionrate = a.lastconversionrate = 100;
  saveApps();
  player.timegone = 3600;
  int64_t money = player.money;
  enterDashboard();
  EXPECT_GT(player.money, money);
  EXPECT_EQ(text("money"), addCommas(static_cast<double>(player.money)));
  cmd("tap tab_charts");
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_menu");
  cmd("wait 1300");  // the tick that sees it due, then 500 ms
  EXPECT_EQ(get("ovID"), 2);
  EXPECT_EQ(get("player.timegone"), 0);
}

TEST_F(DashboardFlow, TenStarsCelebrateOnceEver) {
  for (int n = 1; n <= 9; ++n) player.starsunlocked[n] = 1;
  enterDashboard();
  cmd("wait 800");
  EXPECT_EQ(overlayName(), "");
  player.starsunlocked[10] = 1;
  enterDashboard();
  cmd("wait 800");
  EXPECT_EQ(overlayName(), "ov_ovrelund");
  EXPECT_EQ(saved("player.showovrelund"), 1);
  cmd("tap ok");  // too early: the bar answers from 2 s on
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_ovrelund");
  cmd("wait 1800");
  cmd("tap ok");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");

  scene::reset();
  resetState({Platform::android, 960});
  loadGame();
  player.tutorial = 6;
  enterDashboard();
  cmd("wait 800");
  EXPECT_EQ(overlayName(), "");
}

// Fifteen apps selling every second for ten minutes: the falling icons and bursts go again,
// so the screen holds as many objects afterwards as before.
TEST_F(DashboardFlow, LongStayWithEveryAppSellingKeepsObjectsFlat) {
  player.skill_app_limit = 15;
  for (int i = 1; i <= 15; ++i) {
    App& a = addApp("Seller " + std::to_string(i), 3, 3);
    a.conversionrate = a.lastconversionrate = 100;
  }
  player.daysales = OneBased<int64_t>(7, 0);
  player.daysales[1] = 5;
  saveApps();
  enterDashboard();
  cmd("wait 4000");
  size_t before = engine::liveObjects();
  timers::Handle sales = timers::every(1000, [] { globalTimer(); });
  cmd("wait 600000");
  size_t during = engine::liveObjects();
  timers::cancel(sales);
  cmd("wait 4000");
  size_t after = engine::liveObjects();
  std::cout << "live objects: before " << before << ", after 10 min of sales " << during << ", settled "
            << after << "\n";
  EXPECT_EQ(after, before);
  EXPECT_GT(player.apps[15].sales, 0);
}

}  // namespace
