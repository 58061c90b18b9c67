#include "economy/lifecycle.h"

#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/time_stamp.h"
#include "economy/live_counters.h"
#include "economy/time_away.h"
#include "platform/audio.h"
#include "platform/config.h"
#include "platform/log.h"
#include "platform/social.h"

namespace {

constexpr double kReminderDelaySeconds = 86400;

std::string unitId(const char* kind) {
  return config::text(std::string("ads.") + kind, "");
}

void startGameNetwork() {
  if (whichPlatform == Platform::android) {
    if (player.numruns > 1 && player.login != 1) return;
  }
  gamenetwork::init(initCallback);
}

void stampLeaving(SaveBatch& batch) {
  player.lastlogin = currentTimeStamp();
  batch.set(playerKey(&Player::lastlogin), player.lastlogin);
}

// The counters and the stamp in one rewrite: a game killed half-way through leaving must not
// keep the sales of the last minutes and still measure its time away from an older stamp.
void saveSuspending() {
  SaveBatch batch;
  appendLiveCounters(batch);
  stampLeaving(batch);
  batch.commit();
}

// A closing game's counters go with the stamp that matches them (live_counters.h), so the next
// start pays a time away still waiting once and the minutes just played not again. After a
// suspend the suspend's stamp stands: nothing has been counted since.
void saveClosing() {
  SaveBatch batch;
  appendLiveCounters(batch);
  if (!player.suspended) appendCountersStamp(batch);
  batch.commit();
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
  // One rewrite: the counters belong together.
  SaveBatch batch;
  appendLiveCounters(batch);
  batch.commit();
}

bool onSystemEvent(systemevents::AppEvent event) {
  using systemevents::AppEvent;
  debuglog::print(std::string("System event: ") + systemevents::appEventName(event));
  switch (event) {
    case AppEvent::Start:
      player.suspended = false;
      startGameNetwork();
      break;
    case AppEvent::Resume:
      player.suspended = false;
      onResume();
      break;
    case AppEvent::Suspend:
      player.suspended = true;
      renewReminder();
      saveSuspending();
      break;
    case AppEvent::Exit:
      saveClosing();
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
    settings.set(playerKey(&Player::login), 1);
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
