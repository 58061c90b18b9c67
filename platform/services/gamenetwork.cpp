// The game-network stand-in. Whether the player signs in is the setting
// "standins.gameNetworkSignIn" (1: yes, 0: the sign-in fails). On iOS starting the service is the
// sign-in; on Android it only initialises and login() signs in. Results come on a later frame.
// A build without a game network (the setting "gamenetwork.present" 0, as a browser has none)
// and a process without the stand-ins (the window, the page) answer every start and sign-in with
// an error, and show nothing.
#include "platform/gamenetwork.h"

#include "platform/config.h"
#include "platform/display.h"
#include "platform/engine/calls.h"
#include "platform/motion.h"
#include "platform/services/gamenetwork_standin.h"
#include "platform/services/standin_card.h"
#include "platform/services/standins.h"
#include "platform/tasks.h"

namespace gamenetwork {

namespace {

bool g_connected = false;
long long g_lastScore = -1;  // the net worth last sent, for the leaderboard screen

// The platform's own unlock banner: a strip that drops in at the top and goes after a moment.
void showBanner(const std::string& text) {
  const double w = display::contentWidth();
  const std::string font = config::text("standins.font", "chava.regular.ttf");
  display::Group* banner = display::newGroup(nullptr);
  banner->id = "achievement_banner";
  display::Rect* strip = display::newRoundedRect(banner, w / 2, 28, w - 24, 40, 10);
  strip->fill = {0.1, 0.1, 0.12, 0.92};
  display::Text* line = display::newText(banner, text, w / 2, 28, font, 13);
  line->fill = {1, 1, 1, 1};
  line->id = "achievement_banner_text";
  display::fitText(line, w - 44, 9);
  banner->y = -60;
  display::Weak<display::Group> self(banner);
  transition::to(banner, {.y = 0.0}, {.time = 250});
  timers::after(2500, [self] {
    if (display::Group* g = self.get()) g->removeSelf();
  });
}

// Whether there is a game network to speak to at all.
bool present() {
  return standins::present() && config::number("gamenetwork.present", 1) != 0;
}

bool signsIn() {
  return config::number("standins.gameNetworkSignIn", 1) != 0;
}

Result absent(const std::string& name) {
  return Result{.name = name, .isError = true, .errorMessage = "no game network", .errorCode = 2};
}

bool onIos() {
  return config::text("platform", "android") == "ios";
}

Result refused(const std::string& name) {
  return Result{.name = name, .isError = true, .errorMessage = "sign-in refused", .errorCode = 1};
}

void answer(Listener listener, Result result) {
  tasks::post([listener = std::move(listener), result] {
    if (listener) listener(result);
  });
}

}  // namespace

void init(Listener listener) {
  calls::record("gamenetwork", "init");
  if (!present()) {
    answer(std::move(listener), absent("init"));
    return;
  }
  if (onIos()) {
    bool ok = signsIn();
    g_connected = ok;
    answer(
        std::move(listener),
        ok ? Result{.name = "init", .isError = false, .errorMessage = "", .errorCode = 0} : refused("init"));
    return;
  }
  answer(std::move(listener), Result{.name = "init", .isError = false, .errorMessage = "", .errorCode = 0});
}

void login(bool userInitiated, Listener listener) {
  calls::record("gamenetwork", userInitiated ? "login (asked by the player)" : "login");
  if (!present()) {
    answer(std::move(listener), absent("login"));
    return;
  }
  bool ok = signsIn();
  g_connected = g_connected || ok;
  answer(
      std::move(listener),
      ok ? Result{.name = "login", .isError = false, .errorMessage = "", .errorCode = 0} : refused("login"));
}

bool isConnected() {
  return g_connected;
}

void unlockAchievement(const std::string& id) {
  calls::record("gamenetwork", "unlock " + id + (g_connected ? "" : " (not signed in: dropped)"));
  // The network shows the name the achievement is registered under, never its id.
  const std::string name = config::text("gamenetwork.achievementNames." + id, "");
  if (g_connected) showBanner(name.empty() ? "Achievement unlocked!" : "Achievement unlocked: " + name);
}

void setHighScore(const std::string& leaderboardId, long long value) {
  calls::record("gamenetwork", "score " + std::to_string(value) + " on " + leaderboardId +
                                   (g_connected ? "" : " (not signed in: dropped)"));
  if (g_connected) g_lastScore = value;
}

void showLeaderboards() {
  calls::record("gamenetwork", "show leaderboards");
  if (!present()) return;
  std::string line = !g_connected      ? "Not signed in."
                     : g_lastScore < 0 ? "No score sent yet."
                                       : "Your net worth: " + std::to_string(g_lastScore);
  standins::showCard({.id = "leaderboard_card",
                      .title = "Leaderboards",
                      .line = line,
                      .closeId = "leaderboard_close",
                      .onClose = {}});
}

void resetStandIn() {
  g_connected = false;
  g_lastScore = -1;
}

}  // namespace gamenetwork
