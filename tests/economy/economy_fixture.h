#pragma once
// The game's records as a loaded fresh game has them (seven sales days, the shop rows), on the
// virtual clock of the game fixture (7 March 2020, 13:05:09), with helpers to lay out apps.
#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/settings.h"
#include "support/game_fixture.h"

class EconomyFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    readSave();  // the start-up's first reading, without the loading screen's second
  }

  // Appends a finished app (progress == complexity) to the player's slots; returns its slot.
  App& addApp(int rate, int price = 0, int iap = 0, int ads = 0, bool complete = true) {
    App a;
    a.title = "App" + std::to_string(player.apps.size() + 1);
    a.complexity = 5;
    a.progress = complete ? 5 : 2;
    a.conversionrate = a.lastconversionrate = rate;
    a.price = price;
    a.iap = iap;
    a.ads = ads;
    a.lifectr = 1;
    a.lifespan = constants.applifespan;
    player.apps.push_back(a);
    player.numapps = player.apps.size();
    return player.apps[player.apps.size()];
  }

  // Moves the clock forward, a day at a time, until the local day of the month is `day`.
  void goToDay(int day) {
    for (int i = 0; i < 40 && gameclock::toFields(gameclock::now()).day != day; ++i) moveClock(86400);
    ASSERT_EQ(gameclock::toFields(gameclock::now()).day, day);
  }

  void setWeek(std::initializer_list<int64_t> slots, int current) {
    int k = 1;
    for (int64_t v : slots) player.daysales[k++] = v;
    player.whichdaysales = current;
  }
  std::vector<int64_t> week() const { return {player.daysales.begin(), player.daysales.end()}; }
  double savedNumber(const std::string& key) const { return settings.get(key).number(-1); }
};
