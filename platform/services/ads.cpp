// The advert stand-in. Adverts "load" by the setting "standins.adsFill" (1: they fill, 0: they
// fail), and one that is shown is a card of our own; closing it reports "reward" (videos only)
// and then "closed". Every answer comes later on the game thread, as a real service's would.
// Without the stand-ins (the window, the page) there is no advert service: every load fails.
#include "platform/ads.h"

#include <map>

#include "platform/config.h"
#include "platform/engine/calls.h"
#include "platform/services/ads_standin.h"
#include "platform/services/standin_card.h"
#include "platform/services/standins.h"
#include "platform/tasks.h"

namespace ads {

namespace {

std::function<void(const Event&)> g_listener;
std::map<Kind, bool> g_loaded;
display::Weak<display::Group> g_card;

void report(const std::string& phase, Kind kind) {
  tasks::post([phase, kind] {
    if (g_listener) g_listener(Event{phase, kind});
  });
}

}  // namespace

const char* kindName(Kind kind) {
  return kind == Kind::RewardedVideo ? "rewardedVideo" : "interstitial";
}

void init(const std::string& appId, bool testMode, std::function<void(const Event&)> listener) {
  calls::record("ads", "init " + appId + (testMode ? " test" : ""));
  g_listener = std::move(listener);
  report("init", Kind::Interstitial);
}

void load(Kind kind, const std::string& unitId) {
  calls::record("ads", std::string("load ") + kindName(kind) + " " + unitId);
  bool fills = standins::present() && config::number("standins.adsFill", 1) != 0;
  tasks::post([kind, fills] {
    g_loaded[kind] = fills;
    if (g_listener) g_listener(Event{fills ? "loaded" : "failed", kind});
  });
}

bool isLoaded(Kind kind) {
  auto it = g_loaded.find(kind);
  return it != g_loaded.end() && it->second;
}

void show(Kind kind) {
  if (!isLoaded(kind) || g_card) {
    calls::record("ads", std::string("show ") + kindName(kind) + ": none loaded");
    return;
  }
  calls::record("ads", std::string("show ") + kindName(kind));
  g_loaded[kind] = false;  // an advert plays once
  g_card =
      standins::showCard({.id = "ad_card",
                          .title = "Advert",
                          .line = kind == Kind::RewardedVideo ? "A short video of ours" : "A word from us",
                          .closeId = "ad_close",
                          .onClose = [kind] {
                            calls::record("ads", std::string("closed ") + kindName(kind));
                            if (kind == Kind::RewardedVideo && g_listener) g_listener(Event{"reward", kind});
                            if (g_listener) g_listener(Event{"closed", kind});
                          }});
}

void resetStandIn() {
  g_listener = nullptr;
  g_loaded.clear();
  if (display::Group* g = g_card.get()) g->removeSelf();
  g_card.reset();
}

bool isShowing() {
  return static_cast<bool>(g_card);
}

}  // namespace ads
