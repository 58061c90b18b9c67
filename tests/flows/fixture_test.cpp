// The in-process game fixture itself: fresh state, the driver's readers, the virtual clock, and the
// fresh start it shares with the fuzz cases.
#include "platform/ads.h"
#include "platform/device.h"
#include "platform/gamenetwork.h"
#include "platform/leaderboard.h"
#include "platform/photos.h"
#include "platform/scene.h"
#include "platform/services/fresh_platform.h"
#include "platform/system.h"
#include "start/startup.h"
#include "support/game_fixture.h"

using FixtureTest = GameFixture;

// Drives the game through text commands and checks the state they leave, first on an untouched
// fixture and then after a deliberate mess. The second test dirties as many platform services and
// game globals as it can reach, confirms that some of it took hold, calls freshPlatform and then
// freshGame, and looks at each piece again.
TEST_F(FixtureTest, StartsFromFreshGlobalsAndAnswersTheDriver) {
  EXPECT_EQ(get("player.money"), 0);
  EXPECT_EQ(get("player.energy"), 5);
  EXPECT_EQ(get("ovID"), 0);
  EXPECT_TRUE(saved("player.money").is_null());
  EXPECT_FALSE(tryCmd("get no.such.key")["ok"].get<bool>());
  long long before = gameclock::now();
  cmd("wait 2000");
  // The wait is given in milliseconds, but the game's clock and the clock command count seconds:
  // 2000 adds 2, and +3600 brings it to 3602.
  EXPECT_EQ(gameclock::now(), before + 2);
  cmd("clock +3600");
  EXPECT_EQ(gameclock::now(), before + 3602);
}

namespace {
// Accepts every call and never runs a callback, so the board gives no answers; the test needs only
// its address, to tell whether it is still the one installed.
class SilentBoard : public leaderboard::Client {
 public:
  void configure(const leaderboard::Config&) override {}
  void add(const std::string&, long long, leaderboard::Callback) override {}
  void remove(const std::string&, leaderboard::Callback) override {}
  void fetch(leaderboard::Callback) override {}
};
}  // namespace

// What one game leaves behind in the platform and the game, the fresh start that every test,
// fuzz case and start-up begins with clears again.
TEST_F(FixtureTest, TheFreshStartForgetsWhatTheLastGameLeft) {
  player.money = 777;
  settings.load();
  settings.set("player.money", 777);
  scene::gotoScene("m_credits");
  cmd("wait 300");
  display::Rect* spot = display::newRect(&display::stage(), 100, 100, 50, 50);
  spot->id = "spot";
  spot->addTouchListener([](const display::Touch&) { return true; });
  // Presses without a release, so a finger is still down when the fresh start comes.
  cmd("press spot");
  bool heard = false;
  systemevents::setListener([&](systemevents::AppEvent) { return heard = true; });
  notifications::setListener([&](const notifications::Arrival&) { heard = true; });
  notifications::setLaunchNotification({.alert = "Come back", .badge = 1, .sound = ""});
  notifications::schedule(3600, {.alert = "Later", .badge = 1, .sound = ""});
  device::setBusyIndicator(true);
  SilentBoard board;
  leaderboard::setClient(&board);
  ads::load(ads::Kind::RewardedVideo, "unit");
  config::set("standins.gameNetworkSignIn", 1);
  gamenetwork::login(true, {});
  photos::start();
  // Gives the ad and the sign-in time to finish.
  cmd("wait 100");
  cmd("storage deny");
  // If these had not taken hold, the checks after the fresh start would pass without proving
  // anything.
  ASSERT_TRUE(ads::isLoaded(ads::Kind::RewardedVideo));
  ASSERT_TRUE(gamenetwork::isConnected());
  ASSERT_EQ(notifications::pendingCount(), 1);

  freshPlatform();
  freshGame(startOptions());

  EXPECT_EQ(player.money, 0);
  EXPECT_TRUE(settings.get("player.money").isNothing());
  EXPECT_EQ(scene::current(), nullptr);
  EXPECT_EQ(display::stage().numChildren(), 0u);
  EXPECT_FALSE(tryCmd("release")["ok"].get<bool>());  // no finger is still down
  // Sends an event and a notification on purpose: a listener that survived would set heard.
  systemevents::dispatch(systemevents::AppEvent::Resume);
  notifications::deliver({});
  EXPECT_FALSE(heard);
  notifications::Notification launch;
  EXPECT_FALSE(notifications::launchedFromNotification(launch));
  EXPECT_EQ(notifications::pendingCount(), 0);
  EXPECT_FALSE(device::busyIndicator());
  EXPECT_FALSE(ads::isLoaded(ads::Kind::RewardedVideo));
  EXPECT_FALSE(gamenetwork::isConnected());
  EXPECT_EQ(photos::storagePermission(), photos::Permission::NotAsked);
  // The client was set by pointer to a local, so one left installed would dangle once this test
  // returns.
  EXPECT_NE(&leaderboard::client(), &board);  // back to the built-in board
  EXPECT_TRUE(cmd("calls")["calls"].empty());
  EXPECT_TRUE(cmd("log")["lines"].empty());
}
