// Ninety days of a studio with fifteen apps: a short session every day, the game suspended
// between them. Every coin in the purse must be one the apps earned, the save must keep its
// size, the screen must not pile up objects and the log must stay free of errors.
#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "core/settings.h"
#include "core/state.h"
#include "support/player_steps.h"

namespace {

class Soak : public PlayerSteps {
 protected:
  // A returning player's save, as the wizard and the launches left it: fifteen finished apps
  // at different prices and rates, the AppShop's last tier owned.
  void writeStudio() {
    settings.load();
    std::vector<std::pair<std::string, Value>> kv = {{"player.name", "Quill Harbour"},
                                                     {"player.money", 5000.0},
                                                     {"player.networth", 5000.0},
                                                     {"player.numapps", 15},
                                                     {"player.skill_app_limit", 15},
                                                     {"player.level", 20},
                                                     {"player.tutorial", 6},
                                                     {"player.tutorial3", 1},
                                                     {"player.tutorial7", 1},
                                                     {"player.numruns", 3},
                                                     {"player.rateapp", 1}};
    for (int s = 1; s <= 9; ++s) kv.push_back({"player.tutorial" + std::to_string(s), 1});
    for (int i = 8; i <= 12; ++i) kv.push_back({"player.items[" + std::to_string(i) + "]", 1});
    for (int i = 1; i <= 15; ++i) {
      std::string k = "player.apps[" + std::to_string(i) + "].";
      kv.insert(kv.end(), {{k + "title", "Soak App " + std::to_string(i)},
                           {k + "appicon", ""},
                           {k + "category", 1 + i % 5},
                           {k + "bugs", 0},
                           {k + "progress", 9},
                           {k + "complexity", 9},
                           {k + "rating", 9.0},
                           {k + "numratings", 3.0},
                           {k + "sales", 6.0},
                           {k + "adrevenue", 0.0},
                           {k + "downloads", 3.0},
                           {k + "price", i % 4},
                           {k + "cost", 0.0},
                           {k + "conversionrate", 2 + i % 7},
                           {k + "lastconversionrate", 2 + i % 7},
                           {k + "toprank", 0},
                           {k + "ads", i % 3 == 0 ? 1 : 0},
                           {k + "iap", i % 5 == 0 ? 1 : 0},
                           {k + "lifectr", 1},
                           {k + "lifespan", 8}});
      for (int f = 1; f <= 10; ++f) kv.push_back({k + "feature[" + std::to_string(f) + "]", f <= 3 ? 1 : 0});
    }
    settings.setMany(kv);
  }

  static int64_t coins(const std::string& shown) {
    std::string digits;
    for (char c : shown)
      if (c >= '0' && c <= '9') digits += c;
    return digits.empty() ? 0 : std::atoll(digits.c_str());
  }

  uintmax_t saveSize() {
    return std::filesystem::file_size(std::filesystem::path(documents()) / "settings.json");
  }
};

TEST_F(Soak, NinetyDaysWithFifteenApps) {
  writeStudio();
  launchGame();
  cmd("tap play");
  settle(1500);
  if (overlayOpen("ov_earnoffline")) takeOfflineNotice();
  ASSERT_EQ(sceneName(), "m_menu");
  ASSERT_EQ(num("player.numapps"), 15);

  int64_t money0 = num("player.money"), networth0 = num("player.networth");
  int64_t counters0 = appCounters();
  int64_t offline = 0, offlineToApps = 0;
  size_t objectsLow = SIZE_MAX, objectsHigh = 0, timersHigh = 0;
  uintmax_t size0 = saveSize(), sizeHigh = 0;
  std::vector<std::string> errors;
  cmd("log");

  for (int day = 1; day <= 90; ++day) {
    SCOPED_TRACE("day " + std::to_string(day));
    cmd("wait 20000");    // a short session, apps selling live
    if (day % 15 == 0) {  // now and then a look at the other screens
      toTab("charts");
      toTab("shop");
      toTab("apps");
    }
    awayFor(86400 - 20);
    cmd("wait 1500");
    if (overlayOpen("ov_earnoffline") ||
        waitFor([&] { return overlayOpen("ov_earnoffline"); }, 2000, "notice")) {
      cmd("wait 2000");
      offline += coins(fileOf("total"));
      for (int k = 1; k <= 3; ++k) offlineToApps += coins(fileOf("app" + std::to_string(k) + "_revenue"));
      cmd("tap ok");
      cmd("wait 500");
    }
    ASSERT_EQ(sceneName(), "m_menu");

    // Every coin accounted for: what the live sales put into the apps' counters, plus the
    // offline totals, minus the share of them booked to the best apps.
    int64_t earned = appCounters() - counters0 + offline - offlineToApps;
    ASSERT_EQ(num("player.money") - money0, earned);
    ASSERT_EQ(num("player.networth") - networth0, earned);

    auto stats = cmd("stats");
    size_t objects = stats["objects"].get<size_t>();
    objectsLow = std::min(objectsLow, objects);
    objectsHigh = std::max(objectsHigh, objects);
    timersHigh = std::max(timersHigh, stats["timers"].get<size_t>());
    sizeHigh = std::max(sizeHigh, saveSize());
    auto log = cmd("log");
    for (const auto& line : log["lines"]) {
      std::string l = line.get<std::string>();
      std::string lower = l;
      std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
      if (lower.find("error") != std::string::npos || lower.find("couldn't") != std::string::npos)
        errors.push_back(l);
    }
  }

  // What was played is what was saved: the suspend keeps the counters, and the records agree.
  cmd("event suspend");
  EXPECT_EQ(savedNum("player.money"), num("player.money"));
  EXPECT_EQ(savedNum("player.networth"), num("player.networth"));
  EXPECT_EQ(savedNum("player.numapps"), 15);
  for (int i = 1; i <= 15; ++i) {
    std::string k = "player.apps[" + std::to_string(i) + "].";
    EXPECT_EQ(saved(k + "title"), "Soak App " + std::to_string(i));
    EXPECT_EQ(savedNum(k + "sales"), num(k + "sales"));
    EXPECT_EQ(savedNum(k + "lifectr"), 8) << "ninety days age every app to the end of its life";
  }
  EXPECT_TRUE(saved("player.apps[16].title").is_null());
  EXPECT_GT(num("player.money"), money0);
  EXPECT_GT(offline, 0);

  std::cout << "soak: money " << money0 << " -> " << num("player.money") << " (offline " << offline
            << "), save " << size0 << " -> " << sizeHigh << " bytes, live objects " << objectsLow << ".."
            << objectsHigh << ", timers up to " << timersHigh << "\n";
  EXPECT_LT(sizeHigh, size0 + size0 / 10) << "the save grows with play";
  EXPECT_LT(objectsHigh, objectsLow + objectsLow / 2) << "display objects pile up";
  EXPECT_LT(timersHigh, 60u);
  EXPECT_TRUE(errors.empty()) << errors.front();
}

}  // namespace
