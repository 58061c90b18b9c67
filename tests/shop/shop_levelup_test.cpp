// A purchase whose experience reaches a new level: what that level unlocked is applied and saved
// with the award, and the rows it brings are on offer the moment the level-up overlay closes.
#include "shop/shop_fixture.h"

namespace {

using ShopLevelUp = ShopFixture;

TEST_F(ShopLevelUp, TheNewLevelsRowsAreOnOfferWhenTheOverlayCloses) {
  setPurse(3, 5000, 10);
  player.startxp = 35;  // of 40: the badge's ten points reach level 4 on the fifth step
  player.skill_price = 2;
  enterShop();
  for (int row : {5, 17, 19}) EXPECT_FALSE(onOffer(row)) << "row " << row << " unlocks on level 4";
  buy(6);
  cmd("wait 1500");
  ASSERT_EQ(overlayName(), "ov_levelup");
  EXPECT_EQ(saved("player.level"), 4);
  EXPECT_EQ(saved("player.skill_price"), 3) << "the level's unlock is saved with the level";
  for (int page = 0; page < 4 && overlayName() == "ov_levelup"; ++page) {
    cmd("tap ok");
    cmd("wait 600");
  }
  ASSERT_EQ(overlayName(), "");
  for (int row : {5, 17, 19}) {
    EXPECT_TRUE(onOffer(row)) << "row " << row;
    scrollTo(row);
    EXPECT_TRUE(visible("item" + std::to_string(row) + "_buy")) << "row " << row;
  }
}

}  // namespace
