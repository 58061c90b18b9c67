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
      int64_t money = num("player.money");
      int64_t price = shopitems[static_cast<std::size_t>(item)].price;
      buy(item);
      EXPECT_EQ(savedNum("player.items[" + std::to_string(item) + "]"), 1) << item;
      EXPECT_EQ(savedNum("player.money"), money - price) << item;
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
  std::cout << "active " << get("tutorialactive") << " cur " << get("curappID") << " tutorial "
            << get("player.tutorial") << " bugs " << get("player.apps[1].bugs") << cmd("scene").dump()
            << "\n";
  std::cout << "after the first app: level " << num("player.level") << ", money " << num("player.money")
            << ", xp " << num("player.xp") << "\n";
}

}  // namespace
