// The back key, row by row. The other areas' screens stand in as bare scenes that install the
// handler the way the real ones do, so these tests show the handler's own rules.
#include "core/keyhandler.h"

#include "frontend_fixture.h"

namespace {

class StubScreen : public scene::Scene {
 public:
  void create(const scene::Params& p) override { appID = static_cast<int>(p.number("appID", 0)); }
  void show(scene::Phase phase) override {
    if (phase == scene::Phase::Did) installKeyHandler();
  }
  void hide(scene::Phase phase) override {
    if (phase == scene::Phase::Will) removeKeyHandler();
  }
  int appID = 0;
};

class StubOverlay : public scene::Scene {};

}  // namespace

class BackKeyTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    for (const char* name :
         {"m_menu", "m_charts", "m_shop", "m_game", "ov_appwiz1", "ov_appwiz2", "ov_appwiz3"})
      scene::registerScene(name, [] { return std::make_unique<StubScreen>(); });
    scene::registerScene("ov_stub", [] { return std::make_unique<StubOverlay>(); });
  }
  void back() { EXPECT_TRUE(cmd("key back")["handled"].get<bool>()); }
  void stubOverlay() {
    scene::showOverlay("ov_stub", {});
    cmd("wait 50");
  }
};

TEST_F(BackKeyTest, ScreensThatGoStraightBack) {
  struct Case {
    const char* from;
    const char* to;
  } cases[] = {{"m_credits", "m_title"}, {"m_options", "m_title"},     {"m_charts", "m_title"},
               {"ov_appwiz1", "m_menu"}, {"ov_appwiz2", "ov_appwiz1"}, {"ov_appwiz3", "ov_appwiz2"}};
  for (const auto& c : cases) {
    player.curappID = 4;
    open(c.from);
    cmd("wait 1000");  // the previous case's lock has gone
    back();
    cmd("wait 300");
    EXPECT_EQ(sceneName(), c.to) << c.from;
    auto* stub = dynamic_cast<StubScreen*>(scene::current());
    if (stub && std::string(c.to).rfind("ov_", 0) == 0) {
      EXPECT_EQ(stub->appID, 4) << c.from;
    }
  }
}

TEST_F(BackKeyTest, TwoPressesAShortWhileApartChangeTheScreenOnce) {
  timerMenu = timers::every(1000, [] {});
  open("m_charts");
  back();
  cmd("wait 300");
  back();
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_title");
  EXPECT_FALSE(timers::isActive(timerMenu));
  EXPECT_FALSE(get("keyallowBack") == 1);
  cmd("wait 500");
  EXPECT_TRUE(get("keyallowBack") == 1);
}

TEST_F(BackKeyTest, WizardStepOneAbandonsAnUpdate) {
  newapp.update = true;
  open("ov_appwiz1");
  back();
  cmd("wait 300");
  EXPECT_FALSE(newapp.update);
  EXPECT_EQ(sceneName(), "m_menu");
}

TEST_F(BackKeyTest, DashboardClosesItsOverlaysOrLeavesWhenNothingRuns) {
  open("m_menu");
  stubOverlay();
  ovID = 3;
  ui::captureBackdrop(scene::current()->view());
  back();
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(sceneName(), "m_menu");
  EXPECT_FALSE(player.capture);

  // An overlay the key does not know (ovID 0), such as a tutorial balloon, goes with the screen.
  ovID = 0;
  stubOverlay();
  cmd("wait 1000");
  back();
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_title");
}

TEST_F(BackKeyTest, BusyDashboardOrShopIgnoresTheKeyButStillTakesTheLock) {
  for (const char* screen : {"m_menu", "m_shop"}) {
    open(screen);
    cmd("wait 1000");
    addingxp = true;
    back();
    EXPECT_FALSE(get("keyallowBack") == 1) << screen;
    addingxp = false;
    cmd("wait 300");
    back();  // within the lock: nothing, though nothing runs now
    cmd("wait 300");
    EXPECT_EQ(sceneName(), screen);
    cmd("wait 500");
    back();
    cmd("wait 300");
    EXPECT_EQ(sceneName(), "m_title") << screen;
  }
}

TEST_F(BackKeyTest, ShopConfirmationIsCancelledFirstThenTheShopIsLeft) {
  open("m_shop");
  stubOverlay();
  keyconfirmBuy = true;
  back();
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_shop");
  EXPECT_EQ(overlayName(), "");
  EXPECT_FALSE(keyconfirmBuy);
  cmd("wait 800");
  back();
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_title");
}

TEST_F(BackKeyTest, TitleToggleOfTheQuitQuestion) {
  vibrate = 1;
  openTitle();
  calls();
  back();
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_confirmquit");
  EXPECT_TRUE(keyconfirmQuit);
  EXPECT_EQ(count(calls(), "vibrate: 50 ms"), 1);
  back();  // within the second: nothing
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_confirmquit");
  cmd("wait 500");
  back();
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_FALSE(keyconfirmQuit);

  // Back, Cancel, back: the question comes again.
  cmd("wait 1000");
  back();
  cmd("wait 300");
  calls();
  cmd("tap cancel");
  cmd("wait 300");
  EXPECT_EQ(count(calls(), item("Cancel quit")), 1);
  EXPECT_FALSE(keyconfirmQuit);
  cmd("wait 1000");
  back();
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_confirmquit");

  cmd("tap okay");
  auto c = calls();
  EXPECT_EQ(count(c, item("Quit game")), 1);
  EXPECT_EQ(count(c, "device: close app"), 1);
}

TEST_F(BackKeyTest, CodingScreenPausesAndResumes) {
  open("m_game");
  back();
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_pausegame");
  EXPECT_TRUE(showsText("Game paused"));
  cmd("wait 1000");
  back();
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "");
  EXPECT_FALSE(keyconfirmGame);

  // OK on the pause frees the key at once.
  cmd("wait 1000");
  back();
  cmd("wait 300");
  ui::captureBackdrop(scene::current()->view());
  cmd("tap okay");
  EXPECT_FALSE(player.capture);
  EXPECT_FALSE(keyconfirmGame);
  cmd("wait 300");
  back();
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_pausegame");
}

// A press while the question slides away after its own bar closed it counts: the question
// opens again once it has gone, and the key is not held for a second for nothing.
TEST_F(BackKeyTest, APressRightAfterTheQuestionsOwnBarOpensItAgain) {
  struct Case {
    const char* screen;
    const char* question;
    const char* bar;
    bool* flag;
  } cases[] = {{"m_game", "ov_pausegame", "okay", &keyconfirmGame},
               {"m_title", "ov_confirmquit", "cancel", &keyconfirmQuit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen);
    std::string screen = c.screen;
    screen == "m_title" ? openTitle() : open(c.screen);
    back();
    cmd("wait 1100");
    ASSERT_EQ(overlayName(), c.question);
    cmd(std::string("tap ") + c.bar);
    cmd("wait 50");
    ASSERT_EQ(overlayName(), c.question) << "still sliding away";
    back();
    cmd("wait 400");
    EXPECT_EQ(overlayName(), c.question);
    EXPECT_TRUE(*c.flag);
    // And the toggle goes on as before: a second later the key closes it.
    cmd("wait 700");
    back();
    cmd("wait 300");
    EXPECT_EQ(overlayName(), "");
    EXPECT_FALSE(*c.flag);
    cmd("wait 1000");
  }
}

TEST_F(BackKeyTest, NewStudioScreensLeaveTheKeyToTheSystem) {
  openTitle();
  cmd("tap play");
  cmd("wait 400");
  ASSERT_EQ(sceneName(), "m_devname");
  EXPECT_FALSE(cmd("key back")["handled"].get<bool>());
}
