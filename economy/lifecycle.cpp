#include "economy/lifecycle.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "core/state.h"
#include "core/time_stamp.h"
#include "economy/time_away.h"
#include "platform/audio.h"
#include "platform/config.h"
#include "platform/log.h"
#include "platform/social.h"

namespace {

constexpr double kReminderDelaySeconds = 86400;

std::string appKey(int slot, const char* field) {
  return "player.apps[" + std::to_string(slot) + "]." + field;
}

std::string unitId(const char* kind) {
  return config::text(std::string("ads.") + kind, "");
}

void startGameNetwork() {
  if (whichPlatform == Platform::android) {
    if (player.numruns > 1 && player.login != 1) return;
  }
  gamenetwork::init(initCallback);
}

void stampLeaving() {
  player.lastlogin = currentTimeStamp();
  settings.set("player.lastlogin", player.lastlogin);
}

// One reminder at most: whatever was pending goes, and a player without apps gets none.
void renewReminder() {
  notifications::cancelAll();
  if (player.numapps <= 0) return;
  notifications::schedule(kReminderDelaySeconds, {.alert = kReminderText, .badge = 1, .sound = "alarm.caf"});
}

void resumeMusic() {
  if (availableChannel) audio::resume(availableChannel);
}

void onResume() {
  if (whichPlatform == Platform::ios) {
    gamenetwork::init(initCallback);
    notifications::setBadge(0);
  }
  // A time away still waiting to be settled (or a clock set back) is left as it is.
  if (player.timegone == 0) measureTimeAway();
}

}  // namespace

void saveTickCounters() {
  std::vector<std::pair<std::string, Value>> values = {
      {"player.playtime", static_cast<double>(player.playtime)},
      {"player.money", static_cast<double>(player.money)},
      {"player.networth", static_cast<double>(player.networth)},
  };
  const int count = std::min(player.numapps, player.apps.size());
  bool anyComplete = false;
  for (int slot = 1; slot <= count; ++slot) {
    const App& app = player.apps[slot];
    if (!app.complete()) continue;
    anyComplete = true;
    values.emplace_back(appKey(slot, "sales"), static_cast<double>(app.sales));
    values.emplace_back(appKey(slot, "adrevenue"), static_cast<double>(app.adrevenue));
    values.emplace_back(appKey(slot, "downloads"), static_cast<double>(app.downloads));
  }
  if (anyComplete && player.daysales.has(player.whichdaysales)) {
    values.emplace_back("player.daysales[" + std::to_string(player.whichdaysales) + "]",
                        static_cast<double>(player.daysales[player.whichdaysales]));
  }
  // One rewrite: the counters belong together.
  settings.setMany(values);
}

bool onSystemEvent(systemevents::AppEvent event) {
  using systemevents::AppEvent;
  debuglog::print(std::string("System event: ") + systemevents::appEventName(event));
  switch (event) {
    case AppEvent::Start:
      startGameNetwork();
      break;
    case AppEvent::Resume:
      onResume();
      break;
    case AppEvent::Suspend:
      saveTickCounters();
      renewReminder();
      stampLeaving();
      break;
    case AppEvent::Exit:
      saveTickCounters();
      if (whichPlatform == Platform::android && player.timegone == 0) stampLeaving();
      break;
  }
  return true;
}

void showLaunchAlert(const notifications::Notification& n) {
  alerts::show(gametitle, n.alert, {"OK"});
}

void onNotification(const notifications::Arrival& arrival) {
  if (arrival.kind != notifications::Arrival::Kind::Local) return;
  if (whichPlatform == Platform::ios) notifications::setBadge(0);
  alerts::show(gametitle, arrival.alert, {"OK"});
}

void initCallback(const gamenetwork::Result& result) {
  if (result.isError) {
    debuglog::print("ERROR LOGGING IN! " + result.errorMessage + " " + std::to_string(result.errorCode));
    loggedIntoGC = false;
    return;
  }
  if (whichPlatform == Platform::ios) {
    loggedIntoGC = true;
    return;
  }
  if (result.name == "init") {
    gamenetwork::login(true, initCallback);
  } else if (result.name == "login") {
    player.login = 1;
    settings.set("player.login", 1);
    loggedIntoGC = true;
  }
}

void adListener(const ads::Event& event) {
  if (event.phase == "init") {
    ads::load(ads::Kind::RewardedVideo, unitId("rewarded"));
  } else if (event.phase == "loaded") {
    debuglog::print("AD LOADED...");
  } else if (event.phase == "reward") {
    debuglog::print("Ad reward");
    resumeMusic();
  } else if (event.phase == "closed") {
    debuglog::print("Ad closed!");
    resumeMusic();
    ads::load(ads::Kind::Interstitial, unitId("interstitial"));
  } else if (event.phase == "failed") {
    debuglog::print(std::string("Ad failed to load: ") + ads::kindName(event.kind));
  }
}

void facebookListener(const std::string& event) {
  if (event != "init") return;
  debuglog::print("Social network ready");
  social::reportInstall();
}
