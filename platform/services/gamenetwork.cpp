// The game-network stand-in. Whether the player signs in is the setting
// "standins.gameNetworkSignIn" (1: yes, 0: the sign-in fails). On iOS starting the service is the
// sign-in; on Android it only initialises and login() signs in. Results come on a later frame.
#include "platform/gamenetwork.h"

#include "platform/config.h"
#include "platform/engine/calls.h"
#include "platform/services/gamenetwork_standin.h"
#include "platform/tasks.h"

namespace gamenetwork {

namespace {

bool g_connected = false;

bool signsIn() {
  return config::number("standins.gameNetworkSignIn", 1) != 0;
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
}

void setHighScore(const std::string& leaderboardId, long long value) {
  calls::record("gamenetwork", "score " + std::to_string(value) + " on " + leaderboardId +
                                   (g_connected ? "" : " (not signed in: dropped)"));
}

void showLeaderboards() {
  calls::record("gamenetwork", "show leaderboards");
}

void resetStandIn() {
  g_connected = false;
}

}  // namespace gamenetwork
