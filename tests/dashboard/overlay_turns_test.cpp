// Overlays that fall due on the dashboard while another is open wait their turn: none is pushed
// away unseen, each opens once the one before has closed, and what each one holds (its blurred
// backdrop, tutorialactive, a balloon's one-time flag) is let go however it goes.
#include <functional>
#include <set>

#include "core/dashboard_hooks.h"
#include "dashboard/dashboard_fixture.h"

namespace {

class OverlayTurns : public DashboardFixture {
 protected:
  // Back from the coding screen with app 1 finished (an update unless `fresh`).
  App& finishedApp(bool fresh = false) {
    App& a = addApp("Tide Clock", 4, 4);
    saveApps();
    player.curappID = 1;
    player.appcomplete = true;
    newapp.update = !fresh;
    return a;
  }
  void closeCompletion() {
    ASSERT_EQ(overlayName(), "ov_appcomplete");
    cmd("tap launch");
    cmd("wait 250");
  }
  int backdrops() { return visible("backdrop") ? 1 : 0; }
  bool flagSpent(const std::string& key) { return saved(key) == 1; }

  // Plays every overlay through as a player would, until the main tutorial is over or the
  // screen stays quiet; returns what opened, in order (balloons by their art).
  std::vector<std::string> playThrough() {
    std::vector<std::string> seen;
    for (int i = 0; i < 80 && !(player.tutorial == 6 && overlayName().empty()); ++i) {
      cmd("wait 250");
      std::string o = overlayName();
      if (o == "ov_tutorial") {
        cmd("wait 900");
        seen.push_back(text("balloon"));
        cmd("tap veil");
        cmd("wait 250");
      } else if (o == "ov_applaunch") {
        seen.push_back(o);
        cmd("wait 1100");
        cmd("tap okay");
        cmd("wait 250");
      } else if (!o.empty()) {
        seen.push_back(o);
        cmd("wait 2100");
        cmd("tap ok");
        cmd("wait 250");
      }
    }
    return seen;
  }

  // Balloon 5 falls due on a sale's row refresh `when` ms after the completion closed.
  void saleDuringTheLaunch(int when) {
    player.tutorial = 4;
    finishedApp(true);
    enterDashboard();
    cmd("wait 800");
    closeCompletion();
    cmd("wait " + std::to_string(when));
    player.money += 9;
    player.apps[1].solditem = true;
    player.sold = true;
    std::vector<std::string> seen = playThrough();
    std::vector<std::string> want = {"ov_applaunch", "art/tutorial_balloon5.png",
                                     "art/tutorial_balloon6.png"};
    if (when < 1000) want = {"art/tutorial_balloon5.png", "ov_applaunch", "art/tutorial_balloon6.png"};
    EXPECT_EQ(seen, want);
    EXPECT_EQ(saved("player.tutorial"), 6);
    EXPECT_FALSE(player.tutorialactive);
    EXPECT_EQ(backdrops(), 0);
    cmd("wait 1100");
    EXPECT_EQ(text("money"), addCommas(static_cast<double>(player.money)));
  }
};

TEST_F(OverlayTurns, StatsBalloonWaitsForTheCompletionAndItsFlagWaitsForTheBalloon) {
  finishedApp();
  player.daysales[1] = 40;
  player.tutorial7 = 0;
  enterDashboard();
  cmd("wait 2000");  // balloon 14 fell due at 1000 ms
  EXPECT_EQ(overlayName(), "ov_appcomplete");
  EXPECT_FALSE(flagSpent("player.tutorial7"));
  closeCompletion();
  EXPECT_EQ(overlayName(), "ov_tutorial");
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon14.png");
  EXPECT_EQ(saved("player.tutorial7"), 1);
  EXPECT_EQ(backdrops(), 0);  // the completion's backdrop went with it
  cmd("wait 900");
  cmd("tap veil");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(backdrops(), 0);
  EXPECT_EQ(saved("player.startxp"), 12);  // the completion's experience, counted meanwhile
}

TEST_F(OverlayTurns, OfflineNoticeAndCongratulationQueueBehindTheCompletionInTheirOrder) {
  App& a = finishedApp();
  a.conversionrate = a.lastconversionrate = 100;
  saveApps();
  for (int n = 1; n <= 10; ++n) player.starsunlocked[n] = 1;
  player.timegone = 3600;
  enterDashboard();
  cmd("wait 3000");
  EXPECT_EQ(overlayName(), "ov_appcomplete");
  EXPECT_EQ(backdrops(), 1);
  closeCompletion();
  // The congratulation fell due first (500 ms), the notice on the first tick (1500 ms).
  EXPECT_EQ(overlayName(), "ov_ovrelund");
  EXPECT_EQ(backdrops(), 1);
  cmd("wait 2100");
  cmd("tap ok");
  cmd("wait 250");
  EXPECT_EQ(overlayName(), "ov_earnoffline");
  EXPECT_EQ(get("ovID"), 2);
  EXPECT_EQ(backdrops(), 1);
  cmd("wait 1100");
  cmd("tap ok");
  cmd("wait 250");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(get("ovID"), 0);
  EXPECT_EQ(backdrops(), 0);
  // The screen is alive again: the tabs answer.
  scene::registerScene("m_charts", [] { return std::make_unique<scene::Scene>(); });
  cmd("tap tab_charts");
  cmd("wait 100");
  EXPECT_EQ(sceneName(), "m_charts");
}

// Balloon 5 waits for the launch report; the tutorial then runs on to balloon 6 and the
// header keeps up with the money.
TEST_F(OverlayTurns, ASaleDuringTheCountUpOpensBalloonFiveAndTheLaunchWaitsForIt) {
  saleDuringTheLaunch(300);
}

TEST_F(OverlayTurns, ASaleDuringTheLaunchReportLetsBalloonFiveWaitForIt) {
  saleDuringTheLaunch(1600);
}

TEST_F(OverlayTurns, BalloonFourteenIsNotPushedAwayByTheOfflineNotice) {
  App& a = addApp("Tide Clock", 4, 4);
  a.conversionrate = a.lastconversionrate = 100;
  saveApps();
  player.daysales[1] = 40;
  player.tutorial7 = 0;
  player.timegone = 3600;
  enterDashboard();
  cmd("wait 1700");  // balloon at 1000 ms, the notice due at 1500 ms
  EXPECT_EQ(overlayName(), "ov_tutorial");
  cmd("wait 300");  // popped
  EXPECT_EQ(text("balloon"), "art/tutorial_balloon14.png");
  cmd("tap veil");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_earnoffline");
  EXPECT_EQ(backdrops(), 1);
  EXPECT_EQ(saved("player.tutorial7"), 1);
}

// A balloon still waiting when the player leaves is not spent: it comes on the next visit.
TEST_F(OverlayTurns, AWaitingBalloonThatDiesWithTheScreenComesAgain) {
  finishedApp();
  player.daysales[1] = 40;
  player.tutorial7 = 0;
  enterDashboard();
  cmd("wait 1500");
  ASSERT_EQ(overlayName(), "ov_appcomplete");
  scene::registerScene("m_title", [] { return std::make_unique<scene::Scene>(); });
  scene::gotoScene("m_title");
  cmd("wait 100");
  EXPECT_FALSE(flagSpent("player.tutorial7"));
  enterDashboard();
  cmd("wait 1100");
  EXPECT_EQ(overlayName(), "ov_tutorial");
  EXPECT_EQ(saved("player.tutorial7"), 1);
}

// The launch's three sales and a featured boost show as soon as the report closes, not at the
// next sale.
TEST_F(OverlayTurns, ClosingTheLaunchReportRefreshesTheHeaderAndTheCampaignMark) {
  finishedApp(true);
  enterDashboard();
  cmd("wait 800");
  closeCompletion();
  cmd("wait 1500");
  ASSERT_EQ(overlayName(), "ov_applaunch");
  player.apps[1].conversionrate = 25;  // as a featured launch leaves it
  EXPECT_FALSE(visible("app1_campaign"));
  cmd("wait 1000");
  cmd("tap okay");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(text("money"), addCommas(static_cast<double>(player.money)));
  EXPECT_TRUE(visible("app1_campaign"));
}

// Whether some burst or rain of `view` is drawn over one of its texts.
bool effectOverText(display::Group* view) {
  bool textSeen = false;
  std::function<bool(display::Object*)> hasEmitter = [&](display::Object* o) {
    if (o->kind() == display::Kind::Emitter) return true;
    if (o->kind() != display::Kind::Group) return false;
    auto* g = static_cast<display::Group*>(o);
    for (std::size_t i = 0; i < g->numChildren(); ++i)
      if (hasEmitter(g->child(i))) return true;
    return false;
  };
  for (std::size_t i = 0; i < view->numChildren(); ++i) {
    display::Object* c = view->child(i);
    if (textSeen && hasEmitter(c)) return true;
    textSeen |= c->kind() == display::Kind::Text;
  }
  return false;
}

// The celebrations burst and rain under their words, never over them.
TEST_F(OverlayTurns, CelebrationEffectsPlayUnderTheOverlaysTexts) {
  App& a = finishedApp(true);
  a.conversionrate = a.lastconversionrate = 100;
  saveApps();
  for (int n = 1; n <= 10; ++n) player.starsunlocked[n] = 1;
  player.timegone = 3600;
  player.startxp = 15;
  enterDashboard();
  std::set<std::string> checked;
  for (int i = 0; i < 60 && checked.size() < 4; ++i) {
    cmd("wait 200");
    std::string o = overlayName();
    if (o.empty()) continue;
    EXPECT_FALSE(effectOverText(scene::overlay()->view())) << o << " at " << i;
    if (i % 8 != 7) continue;  // let each one play a while
    checked.insert(o);
    if (o == "ov_appcomplete") cmd("tap launch");
    if (o == "ov_ovrelund" || o == "ov_levelup" || o == "ov_earnoffline") cmd("tap ok");
    if (o == "ov_applaunch") cmd("tap okay");
  }
  EXPECT_TRUE(checked.count("ov_appcomplete") && checked.count("ov_ovrelund") &&
              checked.count("ov_levelup") && checked.count("ov_earnoffline"));
}

// The charts' and the shop's first-visit balloons: a visit too short to see one does not spend
// its flag; the next visit shows it.
TEST_F(OverlayTurns, AOneTimeBalloonLeftBeforeItOpensComesOnTheNextVisit) {
  struct Case {
    const char* tab;
    const char* flag;
    const char* art;
  } cases[] = {{"tab_charts", "player.tutorial2", "art/tutorial_balloon7.png"},
               {"tab_shop", "player.tutorial3", "art/tutorial_balloon8.png"}};
  enterDashboard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    cmd(std::string("tap ") + c.tab);
    cmd("wait 300");
    cmd("tap tab_apps");
    cmd("wait 800");
    EXPECT_EQ(overlayName(), "");
    EXPECT_FALSE(flagSpent(c.flag));
    cmd(std::string("tap ") + c.tab);
    cmd("wait 1500");
    EXPECT_EQ(overlayName(), "ov_tutorial");
    EXPECT_EQ(text("balloon"), c.art);
    EXPECT_TRUE(flagSpent(c.flag));
    cmd("tap veil");
    cmd("wait 300");
    cmd("tap tab_apps");
    cmd("wait 300");
  }
}

// The level-up that waited behind the offline notice still tells the back key it is open.
TEST_F(OverlayTurns, ALevelUpThatWaitedIsKnownToTheBackKeyWhenItOpens) {
  App& a = finishedApp();
  a.conversionrate = a.lastconversionrate = 100;
  saveApps();
  player.timegone = 3600;
  player.startxp = 15;  // the completion's 12 finish level 1
  enterDashboard();
  cmd("wait 800");
  closeCompletion();
  cmd("wait 600");
  EXPECT_EQ(overlayName(), "ov_earnoffline");
  cmd("wait 2000");  // the count-up ends under the notice; the level-up falls due
  cmd("tap ok");
  cmd("wait 700");
  ASSERT_EQ(overlayName(), "ov_levelup");
  EXPECT_EQ(get("ovID"), 4);
  EXPECT_TRUE(visible("backdrop"));
  EXPECT_TRUE(cmd("key back")["handled"].get<bool>());
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_menu");  // the key closed the level-up, it did not leave
  EXPECT_EQ(overlayName(), "");
}

}  // namespace
