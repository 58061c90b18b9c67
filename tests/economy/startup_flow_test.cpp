// Whole start-ups through the driver: a saved studio with a finished app is started, played to
// the dashboard, suspended, left for a day and resumed; the time away is settled on the dashboard.
#include "core/time_stamp.h"
#include "economy/lifecycle.h"
#include "platform/system.h"
#include "start/startup.h"
#include "support/game_fixture.h"

namespace {

class StartupFlowTest : public GameFixture {
 protected:
  // A studio of one finished app that sells at 50 %, last seen now, tutorials done.
  void saveStudio() {
    settings.load();
    std::vector<std::pair<std::string, Value>> v = {{"player.name", "Tester"},
                                                    {"player.numapps", 1},
                                                    {"player.money", 1000},
                                                    {"player.networth", 1000},
                                                    {"player.lastday", 7},
                                                    {"player.lastlogin", currentTimeStamp()},
                                                    {"player.numruns", 4},
                                                    {"player.tutorial", 6},
                                                    {"player.apps[1].title", "Gadget"},
                                                    {"player.apps[1].category", 1},
                                                    {"player.apps[1].complexity", 5},
                                                    {"player.apps[1].progress", 5},
                                                    {"player.apps[1].price", 5},
                                                    {"player.apps[1].conversionrate", 50},
                                                    {"player.apps[1].lastconversionrate", 50},
                                                    {"player.apps[1].lifectr", 1},
                                                    {"player.apps[1].lifespan", 8},
                                                    {"sfx", 0},
                                                    {"music", 0},
                                                    {"vibrate", 0}};
    for (int t = 2; t <= 9; ++t) v.emplace_back("player.tutorial" + std::to_string(t), 1);
    ASSERT_TRUE(settings.setMany(v));
  }

  void waitFor(const std::string& scene, int ms) {
    for (int spent = 0; spent < ms && sceneName() != scene; spent += 100) cmd("wait 100");
    ASSERT_EQ(sceneName(), scene);
  }
};

}  // namespace

TEST_F(StartupFlowTest, ADayAwayIsMeasuredOnResumeAndSettledOnTheDashboard) {
  saveStudio();
  startGame();
  waitFor("m_title", 4000);
  EXPECT_EQ(get("player.numruns"), 5);
  EXPECT_EQ(saved("sfx"), 0);  // the player's own switches stand
  cmd("wait 3000");            // the title's buttons come up
  cmd("tap play");
  waitFor("m_menu", 1000);
  cmd("wait 1500");
  EXPECT_EQ(overlayName(), "");  // nothing was waiting: a fresh start is settled quietly

  cmd("event suspend");
  const double moneyLeaving = saved("player.money").get<double>();
  EXPECT_EQ(get("player.money").get<double>(), moneyLeaving);
  moveClock(86400);
  cmd("event resume");
  EXPECT_EQ(get("player.timegone"), 86400);

  cmd("wait 1000");  // the dashboard's next tick settles it
  EXPECT_EQ(get("player.timegone"), 0);
  EXPECT_EQ(get("ovID"), 2);
  EXPECT_EQ(saved("player.lastday"), 8);
  EXPECT_EQ(saved("player.whichdaysales"), 2);
  EXPECT_EQ(saved("player.lastlogin"), currentTimeStamp());
  const double earned = saved("player.money").get<double>() - moneyLeaving;
  EXPECT_GT(earned, 0);
  EXPECT_EQ(saved("player.daysales[2]").get<double>(), earned);
  EXPECT_EQ(saved("player.apps[1].lifectr"), 2);

  cmd("wait 800");
  EXPECT_EQ(overlayName(), "ov_earnoffline");
  cmd("wait 1200");
  cmd("tap ok");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(get("ovID"), 0);
}

TEST_F(StartupFlowTest, OpenedFromTheReminderTheAlertComesFirstAndTheStartEventFollows) {
  saveStudio();
  settings.set("player.login", 1);  // signed in before: the game network starts on this run too
  notifications::setLaunchNotification({.alert = kReminderText, .badge = 1, .sound = "alarm.caf"});
  startGame();
  auto calls = cmd("calls")["calls"];
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls[0], std::string("alert: Ovrelund: ") + kReminderText + " [OK]");
  const std::string all = calls.dump();
  EXPECT_EQ(all.find("gamenetwork: init"), std::string::npos);  // the start event comes after
  cmd("wait 100");
  EXPECT_EQ(sceneName(), "m_load");
  EXPECT_NE(cmd("calls")["calls"].dump().find("gamenetwork: init"), std::string::npos);
}

TEST_F(StartupFlowTest, ADamagedStampOrAClockSetBackStartsWithoutCreditingAnything) {
  for (const char* stamp : {"not a time", "2031-01-01T00:00:00Z"}) {
    SCOPED_TRACE(stamp);
    saveStudio();
    settings.set("player.lastlogin", stamp);
    startGame();
    waitFor("m_title", 4000);
    cmd("wait 3000");
    cmd("tap play");
    waitFor("m_menu", 1000);
    cmd("wait 2000");
    EXPECT_EQ(overlayName(), "");
    EXPECT_EQ(saved("player.money"), 1000);
    EXPECT_EQ(saved("player.apps[1].downloads").is_null() || saved("player.apps[1].downloads") == 0, true);
    engine::resetAll();
  }
}

// The install key reaches the driver, which a test needs, but never the debug log or the list of
// platform calls, though the start-up sends the board an entry with it.
TEST_F(StartupFlowTest, TheInstallKeyIsAnsweredButNeverLoggedOrListed) {
  saveStudio();
  ASSERT_TRUE(settings.setMany(
      {{"player.apps[1].rating", 9}, {"player.apps[1].numratings", 2}, {"player.apps[1].downloads", 300}}));
  startGame();
  waitFor("m_title", 4000);
  const auto key = get("player.installkey");
  ASSERT_TRUE(key.is_string());
  EXPECT_EQ(key.get<std::string>().size(), 64u);
  EXPECT_EQ(saved("player.installkey"), key);
  const std::string calls = cmd("calls")["calls"].dump(), log = cmd("log")["lines"].dump();
  EXPECT_NE(calls.find("leaderboard: add Gadget"), std::string::npos) << calls;
  EXPECT_EQ(calls.find(key.get<std::string>()), std::string::npos);
  EXPECT_EQ(log.find(key.get<std::string>()), std::string::npos);
}
