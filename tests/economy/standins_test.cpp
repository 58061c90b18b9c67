// The service stand-ins where the game cannot see them: the review card, and what the game
// network does with achievements and scores while nobody is signed in.
#include "economy_fixture.h"
#include "platform/gamenetwork.h"
#include "platform/services/gamenetwork_standin.h"
#include "platform/storereview.h"

using StandInsTest = EconomyFixture;

TEST_F(StandInsTest, TheReviewPromptIsACardThatTheCloseControlTakesAway) {
  storereview::showPrompt();
  EXPECT_TRUE(visible("review_card"));
  cmd("tap review_close");
  cmd("wait 50");
  EXPECT_FALSE(visible("review_card"));
  const std::string c = cmd("calls")["calls"].dump();
  EXPECT_NE(c.find("storereview: prompt closed"), std::string::npos);
}

TEST_F(StandInsTest, AchievementsAndScoresAreDroppedUntilSignedIn) {
  gamenetwork::resetStandIn();
  gamenetwork::unlockAchievement("a1");
  bool answered = false;
  gamenetwork::login(false, [&](const gamenetwork::Result& r) { answered = !r.isError; });
  EXPECT_FALSE(answered);
  cmd("wait 50");
  EXPECT_TRUE(answered);
  gamenetwork::setHighScore("board", 1234);
  auto c = cmd("calls")["calls"];
  EXPECT_EQ(c[0], "gamenetwork: unlock a1 (not signed in: dropped)");
  EXPECT_EQ(c[2], "gamenetwork: score 1234 on board");
}
