// Entering the dashboard: what the list holds for each kind of app, the stats panel and the
// controls' guards.
#include "dashboard/dashboard_fixture.h"

using DashboardEntry = DashboardFixture;

TEST_F(DashboardEntry, EmptyStudioShowsOnlyTheNewAppRow) {
  enterDashboard();
  EXPECT_EQ(sceneName(), "m_menu");
  EXPECT_TRUE(visible("newapp"));
  EXPECT_FALSE(visible("app1"));
  EXPECT_FALSE(visible("stats_panel"));
  // No sales yet: the level figure does not open the panel.
  cmd("tap level_figures");
  cmd("wait 100");
  EXPECT_FALSE(visible("stats_panel"));
  // The screen's tick is running, seen as a numeric handle; leaving through the continue button
  // turns it null.
  EXPECT_TRUE(get("timerMenu").is_number());
}

TEST_F(DashboardEntry, RowsShowProgressOrSalesRatingRankAndMarks) {
  // The two numbers are the steps done and the steps needed: 1 of 3 gives the 33.33% checked
  // below, while 4 of 4 and 2 of 2 make finished apps that show sales instead.
  App& wip = addApp("Pocket Herbs", 1, 3);
  wip.bugs = 2;
  App& done = addApp("Tide Clock", 4, 4);
  done.sales = 12345;
  done.rating = 7;  // 7 / 2 = 3.5, rounds to 4
  done.numratings = 2;
  done.toprank = 3;          // the last of the cyan ranks
  done.conversionrate = 25;  // a boost runs
  App& plain = addApp("Quiet Notes", 2, 2);
  plain.toprank = 4;
  saveApps();
  enterDashboard();

  EXPECT_EQ(text("app1_progress"), "33.33%");
  EXPECT_EQ(text("app1_bugs"), "2");
  EXPECT_TRUE(visible("app1_continue"));
  EXPECT_FALSE(visible("app1_delete"));
  EXPECT_EQ(text("app1_category"), "(games)");
  EXPECT_EQ(text("app1_icon"), "art/na_btnicon_android.png");

  EXPECT_EQ(text("app2_sales"), "12,345");
  EXPECT_TRUE(visible("app2_update"));
  EXPECT_TRUE(visible("app2_delete"));
  EXPECT_TRUE(visible("app2_campaign"));
  EXPECT_EQ(text("app2_rank"), "#3");
  // static_cast does no checking, so both ids must exist and belong to Text objects before their
  // fill is read.
  auto* rank2 = static_cast<display::Text*>(driver::find("app2_rank"));
  auto* rank3 = static_cast<display::Text*>(driver::find("app3_rank"));
  auto same = [](const display::Color& a, const display::Color& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
  };
  // Rank 3 and rank 4 sit on either side of the colour boundary: cyan up to 3, white from 4.
  EXPECT_TRUE(same(rank2->fill, ui::colour(ui::palette().textcyan)));
  EXPECT_TRUE(same(rank3->fill, ui::colour(ui::palette().textwhite)));
  for (int s = 1; s <= 5; ++s) {
    auto* star = driver::find("app2_rating" + std::to_string(s));
    ASSERT_NE(star, nullptr);
    // Compares both ways, so a star that is wrongly lit fails as well as one wrongly greyed: 1 to
    // 4 must have full red, 5 must not.
    EXPECT_EQ(star->tint.r == 1.0, s <= 4) << "star " << s;
  }
  // No ratings at all: every star greyed.
  EXPECT_LT(driver::find("app3_rating1")->tint.r, 1.0);
  EXPECT_FALSE(visible("app3_campaign"));
  EXPECT_TRUE(visible("newapp"));
}

TEST_F(DashboardEntry, StatsPanelScalesBarsToTheLargestDay) {
  // Seven days counted from 1, zero except the two set below, so the largest day is 120.
  player.daysales = OneBased<int64_t>(7, 0);
  player.daysales[1] = 30;
  player.daysales[3] = 120;
  player.networth = 1234567;
  player.starsunlocked[2] = 1;
  enterDashboard();
  ASSERT_TRUE(visible("stats_panel"));
  EXPECT_EQ(text("stats_title"), "7 day sales (Net Worth: 1,234,567)");
  // The largest day takes the full 60 and the others scale to it: 30 / 120 * 60 = 15 for day 1. A
  // day with zero sales has no bar at all.
  EXPECT_DOUBLE_EQ(driver::find("bar3")->height(), 60);
  EXPECT_DOUBLE_EQ(driver::find("bar1")->height(), 15);
  EXPECT_FALSE(visible("bar2"));
  EXPECT_EQ(text("bar1_amount"), "30");
  EXPECT_TRUE(visible("star2_won"));
  EXPECT_TRUE(visible("dot2"));
  EXPECT_FALSE(visible("star1_won"));
  EXPECT_FALSE(visible("dot1"));
  // The level figure folds the panel away and back.
  cmd("tap level_figures");
  EXPECT_FALSE(visible("stats_panel"));
  cmd("tap level_figures");
  EXPECT_TRUE(visible("stats_panel"));
  // Star 3 explains itself, won or not.
  cmd("tap star3");
  cmd("wait 1000");
  EXPECT_EQ(overlayName(), "ov_tutorial");
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon17.png");
}

TEST_F(DashboardEntry, ContinueLeavesOnceAndStopsTheTick) {
  addApp("Pocket Herbs", 1, 3);
  saveApps();
  int built = 0;
  scene::registerScene("m_game", [&built] {
    ++built;
    return std::make_unique<scene::Scene>();
  });
  enterDashboard();
  // Both touches come with no wait between them, so the second arrives before the change of scene
  // has had time to finish.
  cmd("press app1_continue");
  cmd("release app1_continue");
  cmd("press app1_continue");
  cmd("release app1_continue");
  // Checked before the wait: the tick must stop at the touch itself, not when the next scene
  // appears.
  EXPECT_TRUE(get("timerMenu").is_null());
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_game");
  EXPECT_EQ(built, 1) << "the second touch started a second coding screen";
}

TEST_F(DashboardEntry, GuardsHoldTheScreenWhileAnAwardRuns) {
  addApp("Tide Clock", 3, 3);
  saveApps();
  // With these destinations registered, a tap that slips past a guard would show up as a changed
  // scene or overlay name.
  scene::registerScene("m_charts", [] { return std::make_unique<scene::Scene>(); });
  scene::registerScene("ov_appwiz1", [] { return std::make_unique<scene::Scene>(); });
  enterDashboard();
  // Set by hand instead of running a real award, so the guard stays up through the whole loop
  // whatever the waits add up to.
  addingxp = true;
  for (const char* id : {"tab_charts", "header", "app1_update", "app1_delete", "newapp"}) {
    cmd(std::string("tap ") + id);
    cmd("wait 300");
    EXPECT_EQ(sceneName(), "m_menu") << id;
    EXPECT_EQ(overlayName(), "") << id;
  }
  addingxp = false;
  // The same tap now goes through, which proves that the flag was holding it and that the control
  // itself works.
  cmd("tap tab_charts");
  cmd("wait 100");
  EXPECT_EQ(sceneName(), "m_charts");
}

TEST_F(DashboardEntry, AppLimitOpensTheUpgradeNoticeWithTiers) {
  struct Case {
    int limit;
    std::string now, next, line1;
  };
  // In the first three cases the picture number is (limit - 5) / 2 + 1: 5 gives 1, 7 gives 2 and
  // 13 gives 5, with the next tier one higher. At 15 there is no further tier, and the empty names
  // select the other checks below.
  for (const Case& c :
       {Case{5, "art/icon_appshop1.png", "art/icon_appshop2.png", "Oops! You will need to upgrade your"},
        Case{7, "art/icon_appshop2.png", "art/icon_appshop3.png", "Oops! You will need to upgrade your"},
        Case{13, "art/icon_appshop5.png", "art/icon_appshop6.png", "Oops! You will need to upgrade your"},
        Case{15, "", "", "Oops! You've reached the app limit!"}}) {
    // The studio is rebuilt for each case to hold exactly as many apps as the limit, the first
    // count at which a new app is refused.
    player.apps.clear();
    for (int i = 0; i < c.limit; ++i) addApp("App " + std::to_string(i + 1), 1, 2);
    player.skill_app_limit = c.limit;
    saveApps();
    enterDashboard();
    scrollToEnd();
    cmd("tap newapp");
    cmd("wait 300");
    EXPECT_EQ(overlayName(), "ov_upgradeappshop") << c.limit;
    EXPECT_EQ(text("line1"), c.line1);
    if (c.now.empty()) {
      EXPECT_EQ(text("line2"), "Only 15 apps are allowed.");
      EXPECT_FALSE(visible("tier_now"));
    } else {
      EXPECT_EQ(text("tier_now"), c.now);
      EXPECT_EQ(text("tier_next"), c.next);
    }
    EXPECT_TRUE(visible("backdrop"));
    cmd("tap ok");
    cmd("wait 300");
    EXPECT_EQ(overlayName(), "");
    // The backdrop must go with the notice, as the next case enters the dashboard again and
    // expects its own.
    EXPECT_FALSE(visible("backdrop"));
  }
}
