// Purchases through the screen, as a player makes them: confirm, cancel, the back key, what each
// kind of row does, and the experience that follows.
#include <algorithm>

#include "platform/ads.h"
#include "platform/services/ads_standin.h"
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
    for (int s : {1, 2, 4, 5, 7, 8, 10}) EXPECT_EQ(player.starsunlocked[s], 0) << s;
  }
}

}  // namespace

namespace {

TEST_F(ShopPurchase, ExperienceThatCrossesALevelOpensTheLevelUp) {
  setPurse(1, 1000, 5);
  player.startxp = 17;  // of 20: row 2's five points finish level 1 on the third step
  enterShop();
  player.networth = 1500;  // worth more than the purse: a coin spent comes off both alike
  buy(2);
  EXPECT_TRUE(addingxp);
  EXPECT_EQ(text("money"), "900");
  EXPECT_EQ(saved("player.money"), 900);
  EXPECT_EQ(saved("player.networth"), 1400);
  EXPECT_EQ(saved("player.energy"), 4);
  cmd("wait 400");  // five steps and the closing one
  EXPECT_FALSE(addingxp);
  EXPECT_EQ(saved("player.level"), 2);
  EXPECT_EQ(saved("player.startxp"), 2);
  EXPECT_EQ(saved("player.energy"), 6);  // 5 - 1 for the book + 2 for the level
  EXPECT_EQ(text("level"), "2");
  EXPECT_EQ(overlayName(), "");
  cmd("wait 600");
  EXPECT_EQ(overlayName(), "ov_levelup");
  EXPECT_TRUE(visible("backdrop"));
  // The list was rebuilt for the new level: row 4 unlocks on 2.
  EXPECT_TRUE(onOffer(4));
  EXPECT_FALSE(onOffer(2));
}

TEST_F(ShopPurchase, CancelAndBackKeyBuyNothing) {
  setPurse(3, 1000, 5);
  enterShop();
  // An OK answered earlier does not carry over into the next confirmation.
  buy(6);
  cmd("wait 2000");
  const auto money = get("player.money"), energy = get("player.energy");
  buy(2, "cancel");
  EXPECT_EQ(overlayName(), "");
  EXPECT_FALSE(visible("backdrop"));
  EXPECT_FALSE(keyconfirmBuy);

  scrollTo(3);
  cmd("tap item3_buy");
  cmd("wait 300");
  EXPECT_TRUE(keyconfirmBuy);
  EXPECT_TRUE(cmd("key back")["handled"].get<bool>());
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_shop");
  EXPECT_EQ(overlayName(), "");
  EXPECT_FALSE(visible("backdrop"));
  EXPECT_EQ(get("player.money"), money);
  EXPECT_EQ(get("player.energy"), energy);
  EXPECT_EQ(saved("player.items[2]"), 0);
  EXPECT_EQ(saved("player.items[3]"), 0);
  EXPECT_TRUE(onOffer(2));
  EXPECT_TRUE(onOffer(3));
  // The next press, once the key's lock has gone, leaves the shop.
  cmd("wait 1000");
  cmd("key back");
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_title");
}

TEST_F(ShopPurchase, UnaffordableRowIsRedAndRefused) {
  setPurse(3, 150, 5);  // row 3 costs 200 coins, row 2 costs 100
  enterShop();
  auto* red = dynamic_cast<display::Rect*>(driver::find("item3_buy"));
  auto* green = dynamic_cast<display::Rect*>(driver::find("item2_buy"));
  ASSERT_TRUE(red && green);
  EXPECT_GT(red->fill.r, red->fill.g);
  EXPECT_GT(green->fill.g, green->fill.r);
  callsOf("sound");
  cmd("tap item3_buy");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_FALSE(keyconfirmBuy);
  auto sounds = callsOf("sound");
  EXPECT_NE(std::find_if(sounds.begin(), sounds.end(),
                         [](const std::string& s) { return s.find("sfx_error") != std::string::npos; }),
            sounds.end());
  EXPECT_EQ(get("player.money"), 150);

  // A sale shows within a second; the buttons keep the colour they were built with.
  player.money = 250;
  player.sold = true;
  cmd("wait 1000");
  EXPECT_EQ(text("money"), "250");
  EXPECT_FALSE(player.sold);
  EXPECT_GT(red->fill.r, red->fill.g);
  cmd("tap item3_buy");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_confirmbuy") << "affordable now, whatever the colour says";

  // The coins are there but not the energy (row 3 takes 2): red and refused the same way.
  cmd("tap cancel");
  cmd("wait 400");
  player.energy = 1;
  enterShop();
  auto* lowEnergy = dynamic_cast<display::Rect*>(driver::find("item3_buy"));
  ASSERT_NE(lowEnergy, nullptr);
  EXPECT_GT(lowEnergy->fill.r, lowEnergy->fill.g);
  cmd("tap item3_buy");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(get("player.energy"), 1);
}

TEST_F(ShopPurchase, ConfirmationLinesForBothKinds) {
  setPurse(20, 100000, 50);
  player.items[8] = 1;
  enterShop();
  scrollTo(9);
  cmd("tap item9_buy");
  cmd("wait 300");
  EXPECT_EQ(text("line1"), "Would you like to purchase");
  EXPECT_EQ(text("line2"), "AppShop Account: Silver (9 apps)?");
  EXPECT_EQ(text("caption"), "This item costs:");
  EXPECT_EQ(text("price"), "1500");  // plain here, "1,500" in the row
  EXPECT_EQ(text("energy"), "3");
  cmd("tap cancel");
  cmd("wait 400");
  scrollTo(9);
  EXPECT_EQ(text("item9_price"), "1,500");

  const int fb = constants.fbID;
  scrollTo(fb);
  EXPECT_EQ(text("item" + std::to_string(fb) + "_energy"), "+3");
  cmd("tap item" + std::to_string(fb) + "_buy");
  cmd("wait 300");
  EXPECT_EQ(text("line1"), "Would you like to");
  EXPECT_EQ(text("line2"), "Like our Facebook Page?");
  EXPECT_EQ(text("price"), "0");
  EXPECT_EQ(text("energy"), "+3");
}

TEST_F(ShopPurchase, FreeEnergyOffers) {
  ads::load(ads::Kind::RewardedVideo, "unit");
  cmd("wait 50");
  ASSERT_TRUE(ads::isLoaded(ads::Kind::RewardedVideo));
  setPurse(1, 0, 5);
  enterShop();
  const int head = constants.freeenergy, fb = constants.fbID, tw = constants.twitterID,
            video = constants.videoadID;
  EXPECT_TRUE(onOffer(head) && onOffer(fb) && onOffer(tw) && onOffer(video));
  callsOf("device");
  buy(fb);
  EXPECT_EQ(saved("player.energy"), 8);
  EXPECT_EQ(saved("player.items[" + std::to_string(fb) + "]"), 1);
  EXPECT_EQ(callsOf("device"), std::vector<std::string>{std::string("open ") + kFacebookPage});
  EXPECT_TRUE(visible("energy_token"));
  EXPECT_FALSE(addingxp);
  buy(tw);
  EXPECT_EQ(callsOf("device"), std::vector<std::string>{std::string("open ") + kTwitterPage});
  buy(video);
  EXPECT_EQ(saved("player.energy"), 12);  // granted before the video has even closed
  EXPECT_TRUE(ads::isShowing());
  EXPECT_FALSE(onOffer(head));
  EXPECT_FALSE(onOffer(video));
  cmd("wait 1000");
  EXPECT_EQ(text("energy"), "12");
}

TEST_F(ShopPurchase, CampaignBoostsFinishedAppsUntilTheDayChange) {
  setPurse(10, 100000, 20);
  player.items[3] = 1;
  auto app = [](int progress, int rate, int last) {
    App a;
    a.title = "App";
    a.complexity = 4;
    a.progress = progress;
    a.conversionrate = rate;
    a.lastconversionrate = last;
    player.apps.push_back(a);
  };
  app(4, 5, 5);  // finished, no boost
  app(2, 5, 5);  // still being coded
  app(4, 9, 6);  // finished and launched today: boosted from 6
  player.numapps = 3;
  enterShop();
  buyAndSettle(20);
  const App &a1 = player.apps[1], &a2 = player.apps[2], &a3 = player.apps[3];
  EXPECT_GE(a1.conversionrate, 6);
  EXPECT_LE(a1.conversionrate, 15);
  EXPECT_EQ(a1.lastconversionrate, 5);
  EXPECT_EQ(a2.conversionrate, 5);
  EXPECT_GE(a3.conversionrate, 10);
  EXPECT_EQ(a3.lastconversionrate, 6) << "the day change must still fall back to the unboosted rate";
  EXPECT_EQ(saved("player.apps[1].conversionrate"), a1.conversionrate);
  EXPECT_EQ(saved("player.apps[3].lastconversionrate"), 6);
  EXPECT_FALSE(onOffer(20));
}

TEST_F(ShopPurchase, MonitorsStopAtTen) {
  setPurse(20, 100000, 20);
  player.skill_code = 10;
  player.items[14] = 1;
  enterShop();
  buyAndSettle(15);
  EXPECT_EQ(saved("player.items[15]"), 1);
  EXPECT_EQ(player.skill_code, 10);
  EXPECT_EQ(get("player.money"), 100000 - 4000);
  EXPECT_GT(player.xp, 0);
}

TEST_F(ShopPurchase, LeavingIsRefusedWhileTheAwardRuns) {
  setPurse(3, 1000, 5);
  enterShop();
  buy(2);
  ASSERT_TRUE(addingxp);
  cmd("tap tab_apps");
  cmd("tap header");
  cmd("key back");
  cmd("wait 100");
  EXPECT_EQ(sceneName(), "m_shop");
  cmd("wait 1500");
  cmd("tap header");
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_title");
  EXPECT_FALSE(timers::isActive(timerMenu)) << "the shop's tick outlived the screen";
}

}  // namespace
