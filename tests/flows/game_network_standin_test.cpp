// The game network's stand-in as a player sees it: an unlock banner that goes by itself, and a
// leaderboard screen with the last score, both only while signed in.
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
  gamenetwork::unlockAchievement("ZRQH07");
  cmd("wait 300");
  EXPECT_TRUE(visible("text:Achievement unlocked: ZRQH07"));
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
