// The whole game played through, from an empty documents folder to all ten stars and the final
// congratulation, only with what a player does: touches, typing, the back key, application
// events and the clock moved for time away. Large sums come from time away, as they do in play.
#include "core/catalogue.h"
#include "core/state.h"
#include "support/player_steps.h"

namespace {

class Journey : public PlayerSteps {
 protected:
  int stars() {
    int won = 0;
    for (int n = 1; n <= 10; ++n) won += savedNum("player.starsunlocked[" + std::to_string(n) + "]") == 1;
    return won;
  }
  bool star(int n) { return savedNum("player.starsunlocked[" + std::to_string(n) + "]") == 1; }

  // A new app from the New-app row to its launch day; returns its slot.
  int makeApp(const Design& d) {
    designApp(d);
    int slot = static_cast<int>(num("curappID"));
    codeUntilDone(slot);
    celebrate();
    EXPECT_EQ(saved("player.apps[" + std::to_string(slot) + "].title"), d.title);
    EXPECT_EQ(savedNum("player.apps[" + std::to_string(slot) + "].progress"),
              savedNum("player.apps[" + std::to_string(slot) + "].complexity"))
        << d.title << " not finished";
    return slot;
  }

  // Time away long enough to pay for `coins`, settled by the dashboard as offline earnings.
  void earnAway(int64_t coins) {
    for (int trip = 0; trip < 8 && num("player.money") < coins; ++trip) {
      int64_t before = num("player.money");
      awayFor(30LL * 86400);
      auto total = takeOfflineNotice();
      ASSERT_TRUE(total) << "no offline notice after a month away";
      EXPECT_GT(num("player.money"), before);
      EXPECT_EQ(savedNum("player.money"), num("player.money"));  // credited and saved at once
    }
  }

  // One update of a finished app: the first offered feature it lacks is added, or, with all of
  // them in, the last one is taken out (the design changes, so the app is coded again).
  void remake(int slot) {
    std::string app = "player.apps[" + std::to_string(slot) + "].";
    int category = static_cast<int>(num(app + "category"));
    int offered = static_cast<int>(num("player.catfeatures[" + std::to_string(category) + "]"));
    int toggle = offered;
    for (int f = 1; f <= offered; ++f) {
      if (num(app + "feature[" + std::to_string(f) + "]") != 1) {
        toggle = f;
        break;
      }
    }
    earnAway(3000);
    int64_t level = num("player.level");
    updateApp(slot, {toggle}, 20);
    EXPECT_LT(num(app + "progress"), num(app + "complexity")) << "a changed design is coded again";
    codeUntilDone(slot);
    celebrate();
    EXPECT_EQ(num(app + "progress"), num(app + "complexity"));
    EXPECT_GE(num("player.level"), level);
  }

  void reachLevel(int level, int slot) {
    for (int round = 0; round < 80 && num("player.level") < level; ++round) remake(slot);
    ASSERT_GE(num("player.level"), level);
  }

  void shop(std::initializer_list<int> items) {
    toTab("shop");
    ASSERT_EQ(sceneName(), "m_shop");
    for (int item : items) {
      int64_t money = num("player.money"), counters = appCounters();
      int64_t price = shopitems[item].price;
      buy(item);
      EXPECT_EQ(savedNum("player.items[" + std::to_string(item) + "]"), 1) << item;
      // The price goes; what the apps sold meanwhile comes in.
      EXPECT_EQ(num("player.money"), money - price + appCounters() - counters) << item;
    }
    toTab("apps");
    settle(1500);
  }

  // Plays on the dashboard for a while, as a player watching sales.
  void watch(int seconds) {
    for (int s = 0; s < seconds; s += 10) {
      cmd("wait 10000");
      if (overlayOpen("ov_earnoffline")) takeOfflineNotice();
    }
  }

  std::string text(const std::string& id) { return fileOf(id); }
};

TEST_F(Journey, FromAnEmptyFolderToAllTenStars) {
  // The first launch: loading, the title, the new studio.
  launchGame();
  EXPECT_TRUE(saved("player.name").is_null() || saved("player.name") == "");
  nameStudio("Juniper Yard", 1);
  ASSERT_EQ(sceneName(), "m_menu");
  EXPECT_EQ(saved("player.name"), "Juniper Yard");
  EXPECT_EQ(savedNum("player.money"), 1499);
  EXPECT_EQ(text("money"), "1,499");

  // The first app: one category, its first feature, a price of 2.
  int slot = makeApp({.title = "Pebble Path", .category = 1, .features = {}, .priceSteps = 1});
  ASSERT_EQ(slot, 1);
  settle(3000);
  EXPECT_TRUE(star(1)) << "the first launch wins star 1";
  EXPECT_EQ(savedNum("player.apps[1].price"), 2);

  // A month away: the first offline earnings, settled on the dashboard.
  earnAway(3000);
  EXPECT_GE(savedNum("player.daysales[2]") + savedNum("player.daysales[1]"), 1) << "the week's sales roll";
  EXPECT_GT(savedNum("player.apps[1].lifectr"), 1) << "a day change ages the app";

  // Level 3 from updates of the first app: star 2, and the AppShop's first tier: star 3.
  reachLevel(3, 1);
  EXPECT_TRUE(star(2));
  earnAway(600);
  shop({8});
  EXPECT_TRUE(star(3));
  EXPECT_EQ(savedNum("player.skill_app_limit"), 7);

  // A second app, at the best price the level allows.
  int second = makeApp({.title = "Cloud Kettle", .category = 2, .features = {2, 3}, .priceSteps = 20});
  EXPECT_EQ(second, 2);
  EXPECT_EQ(savedNum("player.numapps"), 2);

  // A year away on three apps: the next live sale crosses 10,000 (star 4).
  int third = makeApp({.title = "Lantern Lab", .category = 3, .features = {2, 3}, .priceSteps = 20});
  EXPECT_EQ(third, 3);
  awayFor(365LL * 86400);
  ASSERT_TRUE(takeOfflineNotice());
  for (int s = 0; s < 60 && !star(4); ++s) watch(10);
  EXPECT_TRUE(star(4)) << "net worth " << num("player.networth");

  // The coding room's second monitor shortens a stint; a marketing campaign boosts every app
  // until the next day change.
  reachLevel(8, 1);
  shop({3, 14, 20});
  EXPECT_EQ(savedNum("player.skill_code"), 20);
  EXPECT_TRUE(visible("app1_campaign") || scrollToSee("app1_campaign", numbered("app", 1, 15, "_title")));
  EXPECT_NE(num("player.apps[1].conversionrate"), num("player.apps[1].lastconversionrate"));
  awayFor(86400);
  ASSERT_TRUE(takeOfflineNotice());
  EXPECT_EQ(num("player.apps[1].conversionrate"), num("player.apps[1].lastconversionrate"));
  toTab("charts");  // the rows are drawn on entry: the mark goes with the next visit
  toTab("apps");
  EXPECT_FALSE(visible("app1_campaign"));

  // The window views: wallpaper, the city (star 5), the AppShop's tiers 2 and 3 (star 6).
  reachLevel(10, 1);
  earnAway(20000);
  shop({9, 21, 16, 10});
  EXPECT_TRUE(star(5));
  EXPECT_TRUE(star(6));
  EXPECT_EQ(savedNum("player.skill_app_limit"), 11);
  updateApp(2, {1});
  EXPECT_EQ(fileOf("room_view"), "art/item_city.png") << "the city shows through the coding room's window";
  EXPECT_TRUE(visible("item21"));
  codeUntilDone(2);
  celebrate();

  // A deleted app leaves the dashboard and the board.
  int fourth = makeApp({.title = "Short Lived", .category = 1, .features = {}, .priceSteps = 0});
  EXPECT_EQ(savedNum("player.numapps"), 4);
  deleteApp(fourth);
  EXPECT_EQ(savedNum("player.numapps"), 3);
  EXPECT_FALSE(visible("app4"));

  // The beach (star 7) from level 15, tiers 4 and 5 (star 9) from level 20, level 25 (star 8).
  reachLevel(15, 1);
  earnAway(60000);
  shop({11, 22});
  EXPECT_TRUE(star(7));
  reachLevel(20, 1);
  earnAway(120000);
  shop({12});
  EXPECT_TRUE(star(9));
  EXPECT_EQ(savedNum("player.skill_app_limit"), 15);
  reachLevel(25, 1);
  EXPECT_TRUE(star(8));

  // A million: the next live sale after a long time away wins star 10.
  for (int trip = 0; trip < 6 && num("player.networth") < 1000000; ++trip) {
    awayFor(3LL * 365 * 86400);
    takeOfflineNotice();
  }
  for (int s = 0; s < 60 && !star(10); ++s) watch(10);
  EXPECT_TRUE(star(10)) << "net worth " << num("player.networth");
  EXPECT_EQ(stars(), 10);

  // The charts list the board's best apps, other players' and ours, after a new start.
  board.add("Moon+GardenQVQV1XXXXRita+Holm", 999999999, [](const leaderboard::Result&) {});
  relaunch();
  cmd("tap play");
  settle(1500);
  if (overlayOpen("ov_earnoffline")) takeOfflineNotice();
  ASSERT_EQ(sceneName(), "m_menu");
  // The ten stars celebrate on the next entry of the dashboard, once.
  if (!overlayOpen("ov_ovrelund"))
    waitFor([&] { return overlayOpen("ov_ovrelund"); }, 3000, "the congratulation");
  EXPECT_TRUE(visible("text:Ovrelund!"));
  cmd("wait 2200");
  cmd("tap ok");
  cmd("wait 500");
  EXPECT_EQ(savedNum("player.showovrelund"), 1);
  toTab("charts");
  ASSERT_EQ(sceneName(), "m_charts");
  EXPECT_EQ(fileOf("row1_title"), "1. Moon Garden");
  EXPECT_EQ(fileOf("row1_dev"), "Rita Holm");
  bool ours = false;
  for (int r = 2; r <= 5; ++r) ours |= fileOf("row" + std::to_string(r) + "_dev") == "Juniper Yard";
  EXPECT_TRUE(ours) << "our apps reach the board at start-up";
  toTab("apps");
  EXPECT_FALSE(overlayOpen("ov_ovrelund"));
  EXPECT_TRUE(cmd("key back")["handled"].get<bool>());
  settle(600);

  std::cout << "journey: level " << num("player.level") << ", xp " << num("player.xp") << ", money "
            << num("player.money") << ", net worth " << num("player.networth") << ", apps "
            << num("player.numapps") << "\n";
}

}  // namespace
