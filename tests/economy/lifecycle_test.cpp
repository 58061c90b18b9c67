// Application events and the service listeners, through the driver's `event` and the stand-ins.
#include "economy/lifecycle.h"

#include <set>

#include "core/time_stamp.h"
#include "economy/global_timer.h"
#include "economy/offline.h"
#include "economy/time_away.h"
#include "economy_fixture.h"
#include "platform/services/ads_standin.h"
#include "platform/services/gamenetwork_standin.h"
#include "platform/system.h"

namespace {

class LifecycleTest : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    systemevents::setListener(onSystemEvent);
    debuglog::take();
    calls::take();
  }
  std::string joinedCalls() { return cmd("calls")["calls"].dump(); }
  std::vector<std::string> logLines() { return cmd("log")["lines"].get<std::vector<std::string>>(); }
};

}  // namespace

TEST_F(LifecycleTest, SuspendSavesExactlyTheTicksCountersAndAKillLosesOnlyWhatCameAfter) {
  addApp(100, 3, 0, 1);         // sells every second
  addApp(100, 9, 0, 0, false);  // in progress: never sells, never saved
  settings.set("player.numapps", 2);
  const auto before = settings.values();
  timers::Handle tick = timers::every(1000, globalTimer);
  cmd("wait 5000");
  ASSERT_GT(player.money, 0);

  // Ratings the tick saved itself belong to it; what suspend adds must be the counters.
  const auto midway = settings.values();
  cmd("event suspend");
  std::set<std::string> changed;
  for (const auto& [key, value] : settings.values()) {
    auto it = midway.find(key);
    if (it == midway.end() || !(it->second == value)) changed.insert(key);
  }
  EXPECT_EQ(changed,
            (std::set<std::string>{"player.playtime", "player.money", "player.networth",
                                   "player.apps[1].sales", "player.apps[1].adrevenue",
                                   "player.apps[1].downloads", "player.daysales[1]", "player.lastlogin"}));
  EXPECT_EQ(savedNumber("player.money"), static_cast<double>(player.money));
  EXPECT_EQ(savedNumber("player.apps[1].downloads"), 5);
  EXPECT_EQ(savedNumber("player.daysales[1]"), static_cast<double>(player.daysales[1]));
  EXPECT_EQ(before.count("player.apps[2].downloads"), 0u);
  EXPECT_EQ(settings.get("player.apps[2].downloads").isNothing(), true);

  // Back, more sales, then the process dies without an event: the file holds the suspend's figures.
  const int64_t moneyAtSuspend = player.money;
  cmd("event resume");
  cmd("wait 3000");
  ASSERT_GT(player.money, moneyAtSuspend);
  Settings disk;
  disk.load();
  EXPECT_EQ(disk.get("player.money").number(), static_cast<double>(moneyAtSuspend));
  EXPECT_EQ(disk.get("player.apps[1].downloads").number(), 5);
  EXPECT_EQ(disk.get("player.numapps").number(), 2);
  timers::cancel(tick);
}

TEST_F(LifecycleTest, AKillOnTheDashboardLosesAtMostThirtySecondsAndASuspendPaysAsBefore) {
  addApp(100, 3);  // three coins every second
  settings.set("player.numapps", 1);
  const int64_t start = gameclock::now();
  timers::Handle tick = timers::every(1000, globalTimer);
  cmd("wait 45000");
  ASSERT_EQ(player.money, 135);
  Settings disk;
  disk.load();
  EXPECT_EQ(disk.get("player.money").number(), 90) << "the save of the 30th second";
  EXPECT_EQ(disk.get("player.apps[1].downloads").number(), 30);
  const auto stamped = makeTimeStamp(disk.get("player.lastlogin").text());
  ASSERT_TRUE(stamped);
  EXPECT_GE(*stamped, start + 29) << "a crash measures its time away from that save";
  EXPECT_LE(*stamped, start + 30);

  // In the background the game stands still, as on a phone: no tick, no sale, no play time,
  // only the date moves on. The resume pays exactly the time since the suspend.
  cmd("event suspend");
  const int64_t playtime = player.playtime, money = player.money;
  cmd("wait 20000");
  EXPECT_EQ(player.playtime, playtime);
  EXPECT_EQ(player.money, money);
  moveClock(1000);
  cmd("event resume");
  EXPECT_EQ(get("player.timegone"), 1020);
  cmd("wait 2000");
  EXPECT_EQ(player.playtime, playtime + 2) << "back in the foreground the tick runs again";
  timers::cancel(tick);
}

TEST_F(LifecycleTest, OneReminderAtMostAndNoneWithoutApps) {
  cmd("event suspend");
  EXPECT_EQ(notifications::pendingCount(), 0);
  EXPECT_EQ(joinedCalls().find("schedule"), std::string::npos);

  addApp(10);
  cmd("event suspend");
  cmd("event resume");
  cmd("event suspend");
  EXPECT_EQ(notifications::pendingCount(), 1);
  const std::string c = joinedCalls();
  EXPECT_NE(c.find("schedule in 86400 s: It's a great day! Wanna check out how much your apps earned?"),
            std::string::npos);
  // A resume leaves the pending one; an exit schedules none.
  cmd("event resume");
  cmd("event exit");
  EXPECT_EQ(notifications::pendingCount(), 1);
}

TEST_F(LifecycleTest, ResumeMeasuresTheTimeAwayOnceUntilItIsSettled) {
  addApp(10, 2);
  cmd("event suspend");
  moveClock(1000);
  cmd("event resume");
  EXPECT_EQ(get("player.timegone"), 1000);

  // Away again before the dashboard settled it: the stamp is renewed, the waiting time stays.
  cmd("event suspend");
  const std::string stamp = settings.get("player.lastlogin").text();
  EXPECT_EQ(stamp, currentTimeStamp());
  moveClock(500);
  cmd("event resume");
  EXPECT_EQ(get("player.timegone"), 1000);

  collectOffline();
  cmd("event suspend");
  moveClock(42);
  cmd("event resume");
  EXPECT_EQ(get("player.timegone"), 42);
}

TEST_F(LifecycleTest, AClockSetBackSettlesNothingUntilTheNextStart) {
  addApp(50, 5);
  player.money = 10;
  cmd("event suspend");
  moveClock(-3600);
  cmd("event resume");
  EXPECT_EQ(get("player.timegone"), -3600);
  EXPECT_FALSE(collectOffline().ran);
  cmd("event suspend");
  moveClock(7200);
  cmd("event resume");
  EXPECT_EQ(get("player.timegone"), -3600);
  EXPECT_EQ(player.money, 10);
}

// An exit saves the counters with the stamp that matches them: now, less a time away still
// waiting, so the next start pays that wait once and the minutes just played not again; after a
// suspend nothing has been counted since, and the suspend's stamp stands.
TEST_F(LifecycleTest, ExitSavesTheStampThatMatchesItsCountersUnlessInTheBackground) {
  const std::string before = "2020-01-01T00:00:00Z";
  struct Case {
    Platform platform;
    int64_t timegone;
    bool suspended;
    int64_t stampAgo;  // -1: the stamp before stands
  } cases[] = {{Platform::android, 0, false, 0}, {Platform::android, 300, false, 300},
               {Platform::ios, 0, false, 0},     {Platform::ios, 300, false, 300},
               {Platform::android, 0, true, -1}, {Platform::ios, 300, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platformName(c.platform)) + " timegone " + std::to_string(c.timegone) +
                 (c.suspended ? " suspended" : ""));
    whichPlatform = c.platform;
    player.timegone = c.timegone;
    player.suspended = c.suspended;
    player.money = 77;
    settings.set("player.lastlogin", before);
    player.lastlogin = before;
    moveClock(60);
    cmd("event exit");
    EXPECT_EQ(settings.get("player.lastlogin").text(),
              c.stampAgo < 0 ? before : timeStampOf(gameclock::now() - c.stampAgo));
    EXPECT_EQ(savedNumber("player.money"), 77);
  }
}

// Suspend, 1000 s away, resume, a minute on the title (the time away waits for the dashboard),
// then the process is killed and started 2 s later: the save holds the sales up to its last
// 30-second checkpoint, and the new start's time away is the wait plus the time since that
// checkpoint, so no minute is paid both live and as time away, and none is lost.
TEST_F(LifecycleTest, AKillWithATimeAwayWaitingPaysNeitherTheWaitNorThePlayTwice) {
  addApp(100, 3);  // three coins every second
  settings.set("player.numapps", 1);
  timers::Handle tick = timers::every(1000, globalTimer);
  cmd("event suspend");
  moveClock(1000);
  cmd("event resume");
  ASSERT_EQ(get("player.timegone"), 1000);
  cmd("wait 61500");
  timers::cancel(tick);
  ASSERT_EQ(player.playtime, 61);

  // The kill: what is on disk is all that is left. The restart comes 2 s later.
  Settings disk;
  disk.load();
  EXPECT_EQ(disk.get("player.money").number(), 180) << "the sales of the checkpoint at 60 s";
  moveClock(2);
  const auto stamp = makeTimeStamp(disk.get("player.lastlogin").text());
  ASSERT_TRUE(stamp);
  EXPECT_EQ(gameclock::now() - *stamp, 1000 + 1 + 2)
      << "the wait, the second after the checkpoint, the 2 s dead";
}

TEST_F(LifecycleTest, GameNetworkSignInByPlatformRunsAndSetting) {
  struct Case {
    Platform platform;
    int numruns, login, signIn;
    bool started, loggedIn;
  } cases[] = {
      {Platform::android, 1, 0, 1, true, true},    // first run: always started, then signed in
      {Platform::android, 3, 0, 1, false, false},  // later runs only when signed in before
      {Platform::android, 3, 1, 1, true, true},    //
      {Platform::android, 1, 0, 0, true, false},   // refused
      {Platform::ios, 3, 0, 1, true, true},        //
      {Platform::ios, 3, 0, 0, true, false},       //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(platformName(c.platform)) + " runs " + std::to_string(c.numruns));
    gamenetwork::resetStandIn();
    config::set("platform", platformName(c.platform));
    config::set("standins.gameNetworkSignIn", c.signIn);
    whichPlatform = c.platform;
    player.numruns = c.numruns;
    player.login = c.login;
    loggedIntoGC = false;
    settings.set("player.login", c.login);
    cmd("event start");
    cmd("wait 100");
    EXPECT_EQ(joinedCalls().find("gamenetwork: init") != std::string::npos, c.started);
    EXPECT_EQ(loggedIntoGC, c.loggedIn);
    if (c.platform == Platform::android) {
      EXPECT_EQ(savedNumber("player.login"), c.loggedIn ? 1 : c.login);
    }
    const auto lines = logLines();
    const bool errorLogged =
        std::find(lines.begin(), lines.end(), "ERROR LOGGING IN! sign-in refused 1") != lines.end();
    EXPECT_EQ(errorLogged, c.started && !c.loggedIn);
  }
}

TEST_F(LifecycleTest, AdvertsLoadShowAsACardAndReportRewardThenClosed) {
  ads::init("app-id", false, adListener);
  EXPECT_EQ(joinedCalls().find("load"), std::string::npos);  // nothing answers inside the call
  cmd("wait 100");
  EXPECT_NE(joinedCalls().find("ads: load rewardedVideo " + config::text("ads.rewarded", "")),
            std::string::npos);
  ASSERT_TRUE(ads::isLoaded(ads::Kind::RewardedVideo));

  ads::show(ads::Kind::RewardedVideo);
  EXPECT_FALSE(ads::isLoaded(ads::Kind::RewardedVideo));
  EXPECT_EQ(driver::find("ad_card_title")->content(), "Advert");
  logLines();
  cmd("tap ad_close");
  cmd("wait 100");
  EXPECT_FALSE(visible("ad_close"));
  const auto lines = logLines();
  auto reward = std::find(lines.begin(), lines.end(), "Ad reward");
  auto closed = std::find(lines.begin(), lines.end(), "Ad closed!");
  ASSERT_NE(reward, lines.end());
  ASSERT_NE(closed, lines.end());
  EXPECT_LT(reward, closed);
  EXPECT_NE(joinedCalls().find("ads: load interstitial " + config::text("ads.interstitial", "")),
            std::string::npos);
  EXPECT_TRUE(ads::isLoaded(ads::Kind::Interstitial));

  // Without fill nothing loads and showing draws nothing.
  config::set("standins.adsFill", 0);
  ads::load(ads::Kind::RewardedVideo, "unit");
  cmd("wait 100");
  EXPECT_FALSE(ads::isLoaded(ads::Kind::RewardedVideo));
  ads::show(ads::Kind::RewardedVideo);
  EXPECT_FALSE(visible("ad_close"));
}

TEST_F(LifecycleTest, ALocalNotificationIsShownAsAnAlertAndARemoteOneIgnored) {
  notifications::setListener(onNotification);
  notifications::deliver({notifications::Arrival::Kind::Remote, "from far"});
  notifications::deliver({notifications::Arrival::Kind::Local, kReminderText});
  const std::string c = joinedCalls();
  EXPECT_EQ(c.find("from far"), std::string::npos);
  EXPECT_NE(c.find(std::string("alert: Ovrelund: ") + kReminderText + " [OK]"), std::string::npos);
  notifications::setListener({});
}
