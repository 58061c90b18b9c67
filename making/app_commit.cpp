#include "making/app_commit.h"

#include <string>
#include <utility>
#include <vector>

#include "core/leaderboard_logic.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"

int firstConversionRate(int complexity, int price) {
  int rate = complexity <= 5 ? 1 : complexity <= 10 ? 2 : 4;
  return price == 0 ? rate + 5 : rate;
}

namespace {

void updateRates(App& app) {
  if (app.price > 0 && newapp.price == 0) app.conversionrate += 5;
  if (app.conversionrate < constants.conversionrate_limit) {
    app.conversionrate += 1;
    app.lastconversionrate = app.conversionrate;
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

void saveRecord(int n, const App& app) {
  std::string k = "player.apps[" + std::to_string(n) + "].";
  // One set per field, in this order: a save cut short by a crash holds a known prefix.
  settings.set(k + "title", app.title);
  settings.set(k + "appicon", app.appicon);
  settings.set(k + "category", app.category);
  settings.set(k + "bugs", app.bugs);
  settings.set(k + "progress", app.progress);
  settings.set(k + "complexity", app.complexity);
  settings.set(k + "rating", static_cast<long long>(app.rating));
  settings.set(k + "numratings", static_cast<long long>(app.numratings));
  settings.set(k + "sales", static_cast<long long>(app.sales));
  settings.set(k + "adrevenue", static_cast<long long>(app.adrevenue));
  settings.set(k + "downloads", static_cast<long long>(app.downloads));
  settings.set(k + "price", app.price);
  settings.set(k + "cost", static_cast<long long>(app.cost));
  settings.set(k + "conversionrate", app.conversionrate);
  settings.set(k + "lastconversionrate", app.lastconversionrate);
  settings.set(k + "ads", app.ads);
  settings.set(k + "iap", app.iap);
  settings.set(k + "lifectr", app.lifectr);
  settings.set(k + "lifespan", app.lifespan);
  settings.set(k + "toprank", app.toprank);
  for (int f = 1; f <= 10; ++f) settings.set(k + "feature[" + std::to_string(f) + "]", app.feature[f]);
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
  if (static_cast<int>(player.apps.size()) < n) player.apps.resize(n);
  App& app = player.apps[n];
  if (update) {
    updateRates(app);
  } else {
    startNewApp(app);
  }

  player.money -= newapp.cost;
  settings.set("player.money", static_cast<long long>(player.money));
  player.networth -= newapp.cost;
  settings.set("player.networth", static_cast<long long>(player.networth));
  settings.set("player.numapps", player.numapps);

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
  saveRecord(n, app);

  if (update && newapp.title != newapp.oldtitle) removeAppEntry(newapp.oldtitle);
  ui::logItem(update ? "Update app" : "Create new app");
}
