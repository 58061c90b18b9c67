// The main start-up routine: the game state, the listeners and the platform services, in the
// order the later steps rely on, then the loading screen.
#include "start/startup.h"

#include <algorithm>
#include <cmath>

#include "core/leaderboard_logic.h"
#include "core/load_order.h"
#include "core/state.h"
#include "core/ui.h"
#include "economy/lifecycle.h"
#include "platform/ads.h"
#include "platform/analytics.h"
#include "platform/config.h"
#include "platform/device.h"
#include "platform/display.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/photos.h"
#include "platform/player_files.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/tasks.h"
#include "start/screens.h"

namespace {

// The probe gives up after a short while: a phone without a route would otherwise sit on the
// start-up for as long as the system's own connect time-out.
constexpr double kDefaultProbeMs = 2000;

bool testNetworkConnection() {
  std::string host = config::text("reachability.host", "");
  int port = static_cast<int>(config::number("reachability.port", 80));
  // With a board to talk to, online means the board can be reached: the public host of the
  // settings stands in only for builds that have none.
  std::string boardHost;
  int boardPort = 0;
  if (network::hostAndPort(config::address("board.address"), boardHost, boardPort)) {
    host = boardHost;
    port = boardPort;
  }
  if (host.empty()) return false;
  const double timeoutMs = config::number("reachability.timeoutMs", kDefaultProbeMs);
  return network::canConnect(host, port, std::max(timeoutMs, 0.0) / 1000.0);
}

leaderboard::Config boardSettings() {
  leaderboard::Config c;
  c.address = config::address("board.address");
  c.publicCode = config::text("board.publicCode", "");
  c.privateCode = config::text("board.privateCode", "");
  c.secure = config::number("board.secure", 1) != 0;
  c.caFile = config::text("board.caFile", "");
  return c;
}

}  // namespace

StartOptions startOptions() {
  StartOptions o;
  o.platform = device::platformName() == "ios" ? Platform::ios : Platform::android;
  o.screenHeightPixels = static_cast<int>(std::lround(display::contentHeight() * display::contentScale()));
  return o;
}

void freshGame(const StartOptions& options) {
  resetState(options);
  ui::loadSounds();
  registerScreens();
}

void startGame() {
  // Opened from the daily reminder: say what it said.
  notifications::Notification launch;
  if (notifications::launchedFromNotification(launch)) showLaunchAlert(launch);

  // Notifications and the photo picker; the other services are linked in and need no step
  // of their own here, and this build draws no status bar.
  notifications::start();
  // The photo picker of the wizard's third step (on the desktop its stand-in, with the driver's
  // commands for it).
  photos::start();

  // Every global with its start value, the palettes, the platform's font and title, the
  // sounds (the desktop mixes with other apps already), every screen under its name; and a clean
  // badge on iOS.
  freshGame(startOptions());
  if (whichPlatform == Platform::ios) notifications::setBadge(0);

  // Notifications that come while the game runs, and suspend, resume and exit.
  notifications::setListener(onNotification);
  systemevents::setListener(onSystemEvent);

  // The network is tested once; the charts screen reads the answer.
  isOnline = testNetworkConnection();
  debuglog::print(isOnline ? "Network: online" : "Network: offline");

  // Adverts, analytics and the board's address and code.
  ads::init(config::text("ads.appId", ""), false, adListener);
  analytics::init();
  leaderboard::configure(boardSettings());

  // The save, then the chart of top apps from the board.
  readSave();
  fetchTopApps();
  // A studio to keep: the device is asked to keep the game's storage for good.
  if (!player.name.empty()) playerfiles::keepStorage();

  // The loading screen, which leads on to the title.
  scene::gotoScene("m_load", {.effect = scene::Effect::None, .time = 0, .params = {}});

  // The platform sends the start event once the main routine has returned; the backends have
  // no launch of their own to send it from, so it comes on the next frame.
  tasks::post([] { systemevents::dispatch(systemevents::AppEvent::Start); });
}
