/*
 * Rolls a launch's luck and books its results: each change is made to the player and app in memory
 * first, and the new values then go to settings in a single call.
 */
#include "making/launch_day.h"

#include <string>
#include <utility>
#include <vector>

#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/random.h"

int drawLaunchStars(int bugs) {
  if (bugs > 5) return 1;
  if (bugs >= 1) return rnd::between(1, 3);
  return rnd::between(2, 5);
}

bool drawAppShopFeature(int slot) {
  // The roll comes before the slot check, so a hit for a slot without an app is still reported,
  // with no rate changed.
  bool featured = rnd::between(1, 100) == constants.appshopfeature;
  if (!featured || !player.apps.has(slot)) return featured;
  App& app = player.apps[slot];
  // Kept before the overwrite; the other way round both fields would hold 25.
  app.lastconversionrate = app.conversionrate;
  app.conversionrate = 25;
  settings.setMany({{appKey(slot, &App::lastconversionrate), app.lastconversionrate},
                    {appKey(slot, &App::conversionrate), app.conversionrate}});
  return true;
}

void recordLaunchSale(int slot, int stars) {
  if (!player.apps.has(slot)) return;
  App& app = player.apps[slot];
  int64_t price = app.price;
  app.sales += price;
  app.downloads += 1;
  app.numratings += 1;
  // A running sum of stars, not an average: ratings of 5, 3 and 4 add 12 here and 3 to numratings.
  app.rating += stars;
  player.money += price;
  player.networth += price;
  // One rewrite: a sale is its money, its counters and its rating together, or none of them.
  std::vector<std::pair<std::string, Value>> changes = {
      {appKey(slot, &App::sales), static_cast<double>(app.sales)},
      {appKey(slot, &App::downloads), static_cast<double>(app.downloads)},
      {appKey(slot, &App::numratings), static_cast<double>(app.numratings)},
      {appKey(slot, &App::rating), static_cast<double>(app.rating)},
      {playerKey(&Player::money), static_cast<double>(player.money)},
      {playerKey(&Player::networth), static_cast<double>(player.networth)},
  };
  int day = player.whichdaysales;
  // A day without an entry in daysales gets none here; the sale still reaches the app and the
  // player's money.
  if (player.daysales.has(day)) {
    player.daysales[day] += price;
    changes.emplace_back(listKey(&Player::daysales, day), static_cast<double>(player.daysales[day]));
  }
  settings.setMany(changes);
}
