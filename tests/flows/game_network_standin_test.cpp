// The game network's stand-in as a player sees it: an unlock banner that goes by itself, and a
// leaderboard screen with the last score, both only while signed in.
#include <cstdio>

#include "core/stars.h"
#include "platform/gamenetwork.h"
#include "platform/services/gamenetwork_standin.h"
#include "support/game_fixture.h"

class GameNetworkStandIn : public GameFixture {
 protected:
  void signIn(bool succeeds) {
    config::set("standins.gameNetworkSignIn", succeeds ? 1 : 0);
    gamenetwork::login(true, {});
    tasks::runPending();
  }
};

TEST_F(GameNetworkStandIn, SignedInUnlocksShowABannerThatGoesAway) {
  signIn(true);
  gamenetwork::unlockAchievement("ovr-gn-android-ach-07");
  cmd("wait 300");
  EXPECT_TRUE(visible("text:Achievement unlocked: Reached Level 3"));  // its name, not its id
  cmd("wait 3000");
  EXPECT_FALSE(visible("achievement_banner_text"));
  EXPECT_EQ(engine::liveObjects(), 0u);

  gamenetwork::setHighScore("board", 42000);
  gamenetwork::showLeaderboards();
  EXPECT_TRUE(visible("text:Your net worth: 42000"));
  cmd("tap leaderboard_close");
  cmd("wait 100");
  EXPECT_FALSE(visible("leaderboard_card"));
}

TEST_F(GameNetworkStandIn, SignedOutNothingShowsAndNothingIsKept) {
  signIn(false);
  gamenetwork::unlockAchievement("ZRQH07");
  gamenetwork::setHighScore("board", 42000);
  cmd("wait 300");
  EXPECT_FALSE(visible("achievement_banner"));
  gamenetwork::showLeaderboards();
  EXPECT_TRUE(visible("text:Not signed in."));
}

// The banner names the achievement as the network has it registered; a name too long for the
// strip is made to fit, centred, and one the network does not know shows no id.
TEST_F(GameNetworkStandIn, TheBannerShowsTheAchievementsNameFittedToTheStrip) {
  signIn(true);
  config::set("gamenetwork.achievementNames.ovr-gn-android-ach-02",
              "A Remarkably Long Achievement Name For Anyone To Read On A Phone Banner");
  gamenetwork::unlockAchievement("ovr-gn-android-ach-02");
  cmd("wait 300");
  auto* line = dynamic_cast<display::Text*>(driver::find("achievement_banner_text"));
  ASSERT_NE(line, nullptr);
  double w = display::contentWidth();
  EXPECT_LE(line->width(), w - 44);
  EXPECT_EQ(line->text().rfind("Achievement unlocked: A Remarkably", 0), 0u) << line->text();
  EXPECT_EQ(line->text().substr(line->text().size() - 3), "...");
  display::Bounds b = line->contentBounds();
  EXPECT_NEAR((b.xMin + b.xMax) / 2, w / 2, 1);
  cmd("wait 3000");

  gamenetwork::unlockAchievement("an-id-the-network-does-not-name");
  cmd("wait 300");
  EXPECT_TRUE(visible("text:Achievement unlocked!"));
}

// Each achievement goes out under its id in the settings of the build: on iOS the network's own
// "ZRQH01" to "ZRQH10", on Android the configured ones, in the order of the achievements.
TEST_F(GameNetworkStandIn, AchievementsGoOutUnderEachPlatformsIds) {
  for (const std::string platformName : {"ios", "android"}) {
    SCOPED_TRACE(platformName);
    std::string error;
    ASSERT_TRUE(config::load(OVRELUND_SOURCE_DIR "/config/" + platformName + ".json", error)) << error;
    whichPlatform = platformName == "ios" ? Platform::ios : Platform::android;
    loggedIntoGC = true;
    calls::take();
    for (int n = 1; n <= 10; ++n) unlockAchievement(n);
    std::vector<std::string> sent;
    for (const auto& c : calls::take()) {
      if (c.kind == "gamenetwork" && c.detail.rfind("unlock ", 0) == 0) sent.push_back(c.detail.substr(7));
    }
    ASSERT_EQ(sent.size(), 10u);
    for (int n = 1; n <= 10; ++n) {
      char want[32];
      std::snprintf(want, sizeof want, platformName == "ios" ? "ZRQH%02d" : "ovr-gn-android-ach-%02d", n);
      EXPECT_EQ(sent[static_cast<std::size_t>(n - 1)].substr(0, std::string(want).size()), want);
    }
  }
}
