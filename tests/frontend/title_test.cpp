// The title screen: its guards, the play-time label, the balloon, the uploads and the rating
// invitation with both prompts.
#include "frontend_fixture.h"

using TitleTest = FrontendTest;

TEST_F(TitleTest, EachWayOutLeadsToItsScreenWithItsLogItem) {
  struct Case {
    const char* tap;
    const char* screen;
    const char* logged;
  } cases[] = {{"options", "m_options", "Viewed options"},
               {"leaderboard", "m_credits", "Viewed credits"},  // signed out
               {"trash", "m_credits", "Viewed credits through trashbin"}};
  for (const auto& c : cases) {
    openTitle();
    // Reading the call log also empties it, so this drops what opening the title logged and the
    // count below covers the tap alone.
    calls();
    cmd(std::string("tap ") + c.tap);
    cmd("wait 400");
    EXPECT_EQ(sceneName(), c.screen) << c.tap;
    EXPECT_EQ(count(calls(), item(c.logged)), 1) << c.tap;
  }
}

TEST_F(TitleTest, SignedInTheLeftButtonShowsTheBoardOrSignsInAgain) {
  loggedIntoGC = true;
  openTitle();
  calls();
  cmd("tap leaderboard");
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_title");
  // The log is kept in a variable because a second read would find it empty. The sum of 1 accepts
  // either outcome, but not both.
  auto c = calls();
  // Android: the stand-in reports no connection until a sign-in went through.
  EXPECT_EQ(count(c, item("Touch Leaderboard Android")) + count(c, "gamenetwork: login"), 1);
}

TEST_F(TitleTest, VersionLabelTogglesToPlayTime) {
  // 3725 seconds are 1 × 3600 + 2 × 60 + 5, hence 01:02:05 after the first tap.
  player.playtime = 3725;
  openTitle();
  EXPECT_EQ(driver::find("version")->content(), "version 1.0.2");
  cmd("tap version");
  EXPECT_EQ(driver::find("version")->content(), "01:02:05");
  cmd("tap version");
  EXPECT_EQ(driver::find("version")->content(), "version 1.0.2");
}

TEST_F(TitleTest, BalloonIgnoresTapsWhileGrowingAndGoesOnTheNextTap) {
  openTitle();
  cmd("tap developer");
  cmd("tap developer");  // still growing: ignored
  cmd("wait 300");
  ASSERT_TRUE(visible("joke"));
  std::string joke = driver::find("joke")->content();
  EXPECT_FALSE(joke.empty());
  cmd("tap developer");
  cmd("wait 50");
  EXPECT_FALSE(visible("balloon"));
  EXPECT_FALSE(visible("joke"));
}

TEST_F(TitleTest, NetWorthGoesUpOnlyWhenAboveZeroAndSignedIn) {
  struct Case {
    long long networth;
    bool signedIn;
    int scores;
  } cases[] = {{0, true, 0}, {1200, false, 0}, {1200, true, 1}};
  for (const auto& c : cases) {
    // Net worth and sign-in are set before the title opens, since the upload is expected from the
    // opening itself. Zero while signed in and 1200 while signed out each send nothing.
    player.networth = c.networth;
    loggedIntoGC = c.signedIn;
    calls();
    open("m_title", 100);
    EXPECT_EQ(count(calls(), "gamenetwork: score " + std::to_string(c.networth)), c.scores) << c.networth;
  }
}

TEST_F(TitleTest, RewardedVideoPreloadsFromTheSecondRun) {
  player.numruns = 1;
  open("m_title", 100);
  // This read empties the log too, so the next count sees only the second opening.
  EXPECT_EQ(count(calls(), "ads: load"), 0);
  player.numruns = 2;
  open("m_title", 100);
  EXPECT_EQ(count(calls(), "ads: load rewarded"), 1);
}

TEST_F(TitleTest, MusicStartsOnceTheButtonsComeUpAndOnlyWhenNoneIsPlaying) {
  music = 1;
  calls();
  openTitle();
  EXPECT_EQ(count(calls(), "track_main.mp3"), 1);
  EXPECT_NE(availableChannel, 0);
  // The track from the first opening is still playing, so entering the title again must not start
  // it a second time.
  openTitle();
  EXPECT_EQ(count(calls(), "track_main.mp3"), 0);
}

class RatingInvitationTest : public FrontendTest {
 protected:
  // Stops at 2900 ms, just short of the three seconds, so a test can act before the invitation is
  // due; a further 400 ms takes it past that point.
  void openOnRun(int run) {
    player.numruns = run;
    open("m_title", 2900);
  }
};

TEST_F(RatingInvitationTest, ComesOnTheEleventhRunThreeSecondsAfterTheTitle) {
  openOnRun(10);
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "");

  openOnRun(11);
  EXPECT_EQ(overlayName(), "");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "ov_chooserating");
  EXPECT_TRUE(showsText("rate Ovrelund?"));
  // It closes only through a face.
  cmd("tap veil");
  cmd("key back");
  cmd("wait 1200");
  EXPECT_EQ(overlayName(), "ov_chooserating");
}

TEST_F(RatingInvitationTest, HappyFaceLeadsToTheReviewPromptSadFaceDoesNot) {
  openOnRun(11);
  cmd("wait 400");
  calls();
  cmd("tap face2");
  // The answer is already saved at the tap, before the overlay has closed.
  EXPECT_EQ(saved("player.rateapp"), 1);
  EXPECT_EQ(count(calls(), item("Rated game 2")), 1);
  // At 350 ms the first overlay is gone and the prompt, due at about 400 ms, is not up yet; the
  // next wait ends at 750 ms.
  cmd("wait 350");  // closed after 200 ms, then the prompt 200 ms later
  EXPECT_EQ(overlayName(), "");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "ov_askforreview");
  cmd("tap cancel");
  cmd("wait 300");
  EXPECT_EQ(count(calls(), item("Declined review Android")), 1);
  EXPECT_EQ(overlayName(), "");

  // Answered once: never again, whatever the face.
  openOnRun(12);
  cmd("wait 1000");
  EXPECT_EQ(overlayName(), "");

  // Clearing the saved answer lets the invitation come again, here on run 12, so it is not tied to
  // run 11 alone.
  player.rateapp = 0;
  openOnRun(12);
  cmd("wait 400");
  cmd("tap face3");
  cmd("wait 1000");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(saved("player.rateapp"), 1);
}

TEST_F(RatingInvitationTest, WaitsForAnOpenQuitQuestion) {
  openOnRun(11);
  cmd("key back");  // the quit question, just before the invitation is due
  // This reaches about 3500 ms, well past the due time, with the quit question still on top; the
  // invitation is held back, not lost, and follows the cancel.
  cmd("wait 600");
  EXPECT_EQ(overlayName(), "ov_confirmquit");
  cmd("tap cancel");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "ov_chooserating");
}

class ReviewPlatformTest : public FrontendTest {
 protected:
  // Accepts the review prompt under the given system version and returns "prompt" for the in-app
  // prompt, the store id for a store page, or an empty string for neither. The version is set
  // before the scene and overlay open.
  std::string okayOn(const std::string& version) {
    config::set("standins.systemVersion", version);
    scene::gotoScene("m_title", {});
    cmd("wait 100");
    scene::showOverlay("ov_askforreview", {});
    cmd("wait 100");
    calls();
    cmd("tap okay");
    cmd("wait 300");
    auto c = calls();
    EXPECT_EQ(count(c, item("Wrote review")), 1);
    if (count(c, "storereview: prompt")) return "prompt";
    // The prefix is 29 characters long, so cutting there leaves just the store id.
    for (const auto& s : c)
      if (s.find("storereview: open store page ") == 0) return s.substr(29);
    return "";
  }
};

TEST_F(ReviewPlatformTest, AndroidAlwaysOpensTheStorePage) {
  // This version would get the in-app prompt on iOS, which shows that the platform decides here.
  EXPECT_EQ(okayOn("10.3.1"), "com.example.ovrelund");
}

class ReviewIosTest : public ReviewPlatformTest {
 protected:
  void SetUp() override {
    // The platform is switched before the base SetUp, so the fixture is set up as iOS from the
    // start.
    platform = "ios";
    ReviewPlatformTest::SetUp();
  }
};

TEST_F(ReviewIosTest, PromptFrom103StorePageBeforeOrUnreadable) {
  EXPECT_EQ(okayOn("10.3.1"), "prompt");
  EXPECT_EQ(okayOn("10.2.1"), "ovr-store-ios-000000");
  EXPECT_EQ(okayOn(""), "ovr-store-ios-000000");
}
