#include "making/app_commit.h"

#include "core/app_record.h"
#include "core/leaderboard_logic.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"

int firstConversionRate(int complexity, int price) {
  int rate = complexity <= 5 ? 1 : complexity <= 10 ? 2 : 4;
  return price == 0 ? rate + 5 : rate;
}

namespace {

// An update's rise: +5 when a paid app goes free, then +1 while below the limit. Without a boost
// the fall-back follows the rate when the +1 is taken (a +5 that reaches the limit stays a
// temporary boost the day change ends).
int updatedRate(int rate, bool goesFree, bool& raised) {
  if (goesFree) rate += 5;
  raised = rate < constants.conversionrate_limit;
  return raised ? rate + 1 : rate;
}

// A boosted app (a launch or campaign boost runs while the rate differs from its fall-back)
// keeps a fall-back of its own, as the campaign purchase does: the boosted rate must not become
// the one the day change falls back to, or the boost would never end. That fall-back takes the
// rise the same app would have had without the boost, so the update's gain outlasts the boost.
void updateRates(App& app) {
  const bool goesFree = app.price > 0 && newapp.price == 0;
  const bool boosted = app.conversionrate != app.lastconversionrate;
  bool raised = false;
  app.conversionrate = updatedRate(app.conversionrate, goesFree, raised);
  if (!boosted) {
    if (raised) app.lastconversionrate = app.conversionrate;
    return;
  }
  const int fallBack = updatedRate(app.lastconversionrate, goesFree, raised);
  if (raised) app.lastconversionrate = fallBack;
}

void startNewApp(App& app) {
  app.bugs = 0;
  app.progress = 0;
  app.rating = 0;
  app.numratings = 0;
  app.sales = 0;
  app.adrevenue = 0;
  app.downloads = 0;
  app.lifectr = 1;
  app.lifespan = constants.applifespan;
  app.toprank = 0;
  app.conversionrate = firstConversionRate(newapp.complexity, newapp.price);
  app.lastconversionrate = app.conversionrate;
}

}  // namespace

void commitDesign() {
  int n = newapp.appID;
  bool update = newapp.update && n >= 1 && n <= player.numapps;
  if (!update) {
    // A new app always takes the next free slot, whatever the caller passed.
    n = player.numapps + 1;
    player.numapps = n;
  }
  newapp.appID = n;
  if (player.apps.size() < n) player.apps.resize(n);
  App& app = player.apps[n];
  if (update) {
    updateRates(app);
  } else {
    startNewApp(app);
  }

  player.money -= newapp.cost;
  player.networth -= newapp.cost;

  app.title = newapp.title;
  app.appicon = newapp.icon;
  app.category = newapp.category;
  app.complexity = newapp.complexity;
  app.price = newapp.price;
  app.cost = 0;
  app.ads = newapp.ads;
  app.iap = newapp.iap;
  app.feature.assign(10, 0);
  for (int f = 1; f <= 10; ++f) app.feature[f] = newfeatures.has(f) && newfeatures[f] == 1 ? 1 : 0;
  // One rewrite: a game ended half-way keeps either the coins and no app, or the whole app
  // paid for, never a spent design without its app or an app counted with half a record.
  SaveChanges changes = {
      {playerKey(&Player::money), static_cast<double>(player.money)},
      {playerKey(&Player::networth), static_cast<double>(player.networth)},
      {playerKey(&Player::numapps), player.numapps},
  };
  appendAppRecord(n, app, changes);
  settings.setMany(changes);

  if (update && newapp.title != newapp.oldtitle) removeAppEntry(newapp.oldtitle);
  ui::logItem(update ? "Update app" : "Create new app");
}
