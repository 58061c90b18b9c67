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

// A boosted app (a launch or campaign boost runs while the rate differs from its fall-back)
// keeps its fall-back, as the campaign purchase does: otherwise the update would make the
// boosted rate the one the day change falls back to, and the boost would never end.
void updateRates(App& app) {
  const bool boosted = app.conversionrate != app.lastconversionrate;
  if (app.price > 0 && newapp.price == 0) app.conversionrate += 5;
  if (app.conversionrate < constants.conversionrate_limit) {
    app.conversionrate += 1;
    if (!boosted) app.lastconversionrate = app.conversionrate;
  }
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
