/*
 * Rolls once per finished app for a sale; a hit goes to sell(), which adds up the revenue and
 * credits the app, the player and the current day. Those sums change in memory, while ratings,
 * stars and the periodic counters are collected in one SaveBatch that globalTimer() commits last.
 */
#include "economy/global_timer.h"

#include <algorithm>

#include "core/save_keys.h"
#include "core/stars.h"
#include "core/state.h"
#include "economy/live_counters.h"
#include "economy/rounding.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

// The leading :: is needed: a plain winStar here would find this wrapper instead of the global
// function.
void winStar(int n, SaveBatch& batch) {
  ::winStar(n, [&](const std::string& key, int value) { batch.set(key, value); });
}

void sell(int slot, App& app, SaveBatch& batch) {
  debuglog::print("SOLD!");
  player.sold = true;
  ++app.downloads;

  int64_t revenue = 0;
  if (app.price > 0) {
    revenue += app.price;
    app.sales += app.price;
  }
  if (app.iap == 1) {
    // Depends on the player's level, not the price: level 20 at a rate of 10 earns 2.
    int64_t inApp = percentRounded(player.level, app.conversionrate);
    revenue += inApp;
    app.sales += inApp;
  }
  if (app.ads == 1) {
    // Downloads already include this sale, as the count was raised first.
    int64_t adverts = percentRounded(app.downloads, app.conversionrate);
    revenue += adverts;
    app.adrevenue += adverts;
  }
  if (revenue > 0) {
    app.solditem = true;
    player.money += revenue;
    player.networth += revenue;
    if (player.daysales.has(player.whichdaysales)) player.daysales[player.whichdaysales] += revenue;
  }

  if (player.starsunlocked.size() >= 10) {
    if (player.networth >= 10000) winStar(4, batch);
    if (player.networth >= 1000000) winStar(10, batch);
  }

  // About one sale in ten is rated; anything added below this return would run for rated sales
  // only.
  if (rnd::between(1, 10) != 5) return;
  int v = rnd::between(1, 5);
  ++app.numratings;
  // rating is a running sum: votes of 4 and 5 leave 9 with numratings 2.
  app.rating += v;
  batch.set(appKey(slot, &App::numratings), static_cast<double>(app.numratings));
  batch.set(appKey(slot, &App::rating), static_cast<double>(app.rating));
  debuglog::print("RATED .. " + app.title + ", rating: " + std::to_string(v) + ", count: " +
                  std::to_string(app.numratings) + ", total rating: " + std::to_string(app.rating));
}

// The live counters, and the time stamp a later start measures the time away from. In the
// background the suspend's stamp stays: nothing has been counted since.
void saveLiveCounters(SaveBatch& batch) {
  appendLiveCounters(batch);
  if (!player.suspended) appendCountersStamp(batch);
}

}  // namespace

void globalTimer() {
  ++player.playtime;
  // What one tick saves goes in one rewrite.
  SaveBatch batch;
  const int count = std::min(player.numapps, player.apps.size());
  for (int slot = 1; slot <= count; ++slot) {
    App& app = player.apps[slot];
    if (!app.complete()) continue;
    // A rate of 5 sells on draws 1 to 5, and a rate of 0 never sells.
    if (rnd::between(1, 100) > app.conversionrate) continue;
    sell(slot, app, batch);
  }
  // Runs after the loop so that the saved counters include this tick's sales.
  if (player.playtime % kLiveSaveSeconds == 0) saveLiveCounters(batch);
  batch.commit();
}
