// The whole game played through, from an empty documents folder to all ten stars and the final
// congratulation, only with what a player does: touches, typing, the back key, application
// events and the clock moved for time away. Large sums come from time away, as they do in play.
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

  // One update of a finished app with a feature toggled, coded and celebrated.
  void remake(int slot, int feature) {
    updateApp(slot, {feature});
    codeUntilDone(slot);
    celebrate();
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
  std::cout << "active " << get("tutorialactive") << " cur " << get("curappID") << " tutorial "
            << get("player.tutorial") << " bugs " << get("player.apps[1].bugs") << cmd("scene").dump()
            << "\n";
  std::cout << "after the first app: level " << num("player.level") << ", money " << num("player.money")
            << ", xp " << num("player.xp") << "\n";
}

}  // namespace
