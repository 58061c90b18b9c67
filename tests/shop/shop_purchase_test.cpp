// Purchases through the screen, as a player makes them: confirm, cancel, the back key, what each
// kind of row does, and the experience that follows.
#include "shop/shop_fixture.h"

namespace {

using ShopPurchase = ShopFixture;

TEST_F(ShopPurchase, AppShopTiersOneAfterAnother) {
  for (bool signedIn : {true, false}) {
    SCOPED_TRACE(signedIn ? "signed in" : "signed out");
    player.items.assign(shopitems.size(), 0);
    player.skill_app_limit = 5;
    player.starsunlocked.assign(10, 0);
    loggedIntoGC = signedIn;
    sfx = 0;  // a hundred experience sounds would crowd the bounded call record
    setPurse(20, 200000, 50);
    enterShop();
    callsOf("gamenetwork");
    const int stars[] = {3, 0, 6, 0, 9};
    for (int tier = 1; tier <= 5; ++tier) {
      SCOPED_TRACE("tier " + std::to_string(tier));
      int row = 7 + tier;
      for (int later = row + 1; later <= 12; ++later) EXPECT_FALSE(onOffer(later)) << "tier " << later - 7;
      ASSERT_TRUE(onOffer(row)) << "tier " << tier;
      buyAndSettle(row);
      EXPECT_EQ(saved("player.skill_app_limit"), 5 + 2 * tier);
      EXPECT_EQ(saved("player.items[" + std::to_string(row) + "]"), 1);
      EXPECT_FALSE(onOffer(row));
      if (stars[tier - 1]) {
        EXPECT_EQ(saved("player.starsunlocked[" + std::to_string(stars[tier - 1]) + "]"), 1);
      }
      auto unlocks = callsOf("gamenetwork");
      if (signedIn) {
        ASSERT_EQ(unlocks.size(), 1u);
        EXPECT_EQ(unlocks[0].rfind("unlock ovr-gn-android-ach-0" + std::to_string(tier + 1), 0), 0u)
            << unlocks[0];
      } else {
        EXPECT_TRUE(unlocks.empty());
      }
    }
    EXPECT_EQ(player.skill_app_limit, 15);
    for (int s : {1, 2, 4, 5, 7, 8, 10}) EXPECT_EQ(player.starsunlocked[static_cast<std::size_t>(s)], 0) << s;
  }
}

}  // namespace
