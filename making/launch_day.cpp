#include "making/launch_day.h"

#include <string>

#include "core/settings.h"
#include "core/state.h"
#include "platform/random.h"

int drawLaunchStars(int bugs) {
  if (bugs > 5) return 1;
  if (bugs >= 1) return rnd::between(1, 3);
  return rnd::between(2, 5);
}

bool drawAppShopFeature(int slot) {
  bool featured = rnd::between(1, 100) == constants.appshopfeature;
  if (!featured || !player.apps.has(slot)) return featured;
  App& app = player.apps[slot];
  std::string key = "player.apps[" + std::to_string(slot) + "].";
  app.lastconversionrate = app.conversionrate;
  settings.set(key + "lastconversionrate", app.lastconversionrate);
  app.conversionrate = 25;
  settings.set(key + "conversionrate", app.conversionrate);
  return true;
}

void recordLaunchSale(int slot, int stars) {
  if (!player.apps.has(slot)) return;
  App& app = player.apps[slot];
  std::string key = "player.apps[" + std::to_string(slot) + "].";
  int64_t price = app.price;
  app.sales += price;
  settings.set(key + "sales", static_cast<long long>(app.sales));
  app.downloads += 1;
  settings.set(key + "downloads", static_cast<long long>(app.downloads));
  int day = player.whichdaysales;
  if (player.daysales.has(day)) {
    player.daysales[day] += price;
    settings.set("player.daysales[" + std::to_string(day) + "]",
                 static_cast<long long>(player.daysales[day]));
  }
  app.numratings += 1;
  settings.set(key + "numratings", static_cast<long long>(app.numratings));
  app.rating += stars;
  settings.set(key + "rating", static_cast<long long>(app.rating));
  player.money += price;
  settings.set("player.money", static_cast<long long>(player.money));
  player.networth += price;
  settings.set("player.networth", static_cast<long long>(player.networth));
}
