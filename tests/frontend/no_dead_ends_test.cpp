// No dead ends: where a build has no game network, no store or no board, the game offers
// nothing that would lead there, and a card laid over the game by a service is closed by the
// back key before the game hears it. "Shipped" below is the window and the page a player runs:
// the services have no stand-ins there.
#include "frontend_fixture.h"
#include "platform/ads.h"
#include "platform/gamenetwork.h"
#include "platform/photos.h"
#include "platform/services/standins.h"
#include "platform/storereview.h"
#include "start/startup.h"

namespace {

class NoDeadEnds : public FrontendTest {
 protected:
  // A first start, as the program makes it, up to the title with its buttons.
  void startToTitle() {
    startGame();
    cmd("event start");
    for (int spent = 0; spent < 8000 && sceneName() != "m_title"; spent += 100) cmd("wait 100");
    ASSERT_EQ(sceneName(), "m_title");
    cmd("wait 3000");
  }
  bool keyBack() { return cmd("key back")["handled"].get<bool>(); }

  // With no game network there is nobody signed in, and the left button leads to the credits,
  // from which back returns to the title with nothing over it.
  void leftButtonLeadsToTheCredits() {
    startToTitle();
    EXPECT_FALSE(loggedIntoGC);
    EXPECT_TRUE(visible("img:art/icon_credits.png"));
    cmd("tap leaderboard");
    cmd("wait 400");
    EXPECT_EQ(sceneName(), "m_credits");
    EXPECT_FALSE(visible("leaderboard_card"));
    EXPECT_TRUE(keyBack());
    cmd("wait 400");
    EXPECT_EQ(sceneName(), "m_title");
    EXPECT_EQ(overlayName(), "");
  }
};

// A browser has no game network: the settings of the web build say so.
TEST_F(NoDeadEnds, ABuildWithoutAGameNetworkOffersTheCredits) {
  config::set("gamenetwork.present", 0);
  leftButtonLeadsToTheCredits();
}

// The window and the page have no stand-in for one, whatever the settings.
TEST_F(NoDeadEnds, ShippedTheLeftButtonOpensTheCredits) {
  standins::setPresent(false);
  leftButtonLeadsToTheCredits();
}

// Where there is one, the first start signs in and the button is the board's.
TEST_F(NoDeadEnds, WithAGameNetworkTheFirstStartSignsIn) {
  startToTitle();
  EXPECT_TRUE(loggedIntoGC);
  EXPECT_TRUE(visible("img:art/icon_charts.png"));
}

// Each card a service lays over the game goes with one press of the back key, as its own close
// control would take it (its service hears "closed"); the screen below does not hear the press.
TEST_F(NoDeadEnds, TheBackKeyClosesTheCardOnTopAndNothingElse) {
  struct Case {
    const char* card;
    std::function<void()> open;
    const char* closedCall;
  } cases[] = {
      {"leaderboard_card", [] { gamenetwork::showLeaderboards(); }, nullptr},
      {"ad_card",
       [] {
         ads::load(ads::Kind::RewardedVideo, "unit");
         tasks::runPending();
         ads::show(ads::Kind::RewardedVideo);
       },
       "ads: closed rewardedVideo"},
      {"review_card", [] { storereview::showPrompt(); }, "storereview: prompt closed"},
      {"photo_picker",
       [this] {
         photos::start();
         cmd("album " + documents());  // an album with nothing in it still opens the picker
         photos::pick([](const photos::Picked&) {});
       },
       "photos: cancelled"},
  };
  for (const Case& c : cases) {
    openTitle();
    c.open();
    cmd("wait 100");
    ASSERT_TRUE(visible(c.card)) << c.card;
    calls();
    EXPECT_TRUE(keyBack()) << c.card;
    cmd("wait 100");
    EXPECT_FALSE(visible(c.card)) << c.card;
    EXPECT_EQ(overlayName(), "") << c.card << ": the quit question opened under the card";
    EXPECT_TRUE(keyallowBack) << c.card << ": the title heard the key";
    if (c.closedCall) {
      EXPECT_EQ(count(calls(), c.closedCall), 1) << c.card;
    }
    EXPECT_TRUE(keyBack());  // with no card left, the key is the title's again
    cmd("wait 300");
    EXPECT_EQ(overlayName(), "ov_confirmquit") << c.card;
    cmd("tap cancel");
    cmd("wait 1100");
  }
}

// Shipped, the services draw nothing and answer as a device without them: no advert loads (so
// the shop has no video to offer), no prompt shows, no board stands in.
TEST_F(NoDeadEnds, ShippedNoServiceDrawsACard) {
  standins::setPresent(false);
  openTitle();
  gamenetwork::showLeaderboards();
  storereview::showPrompt();
  ads::load(ads::Kind::RewardedVideo, "unit");
  cmd("wait 100");
  EXPECT_FALSE(ads::isLoaded(ads::Kind::RewardedVideo));
  ads::show(ads::Kind::RewardedVideo);
  cmd("wait 100");
  for (const char* card : {"leaderboard_card", "review_card", "ad_card"}) EXPECT_FALSE(visible(card)) << card;
  EXPECT_FALSE(storereview::promptAvailable());
}

// The rating invitation leads to a review: a build with no store page to open (and no prompt)
// does not invite at all; one whose settings give the page opens it in the browser.
TEST_F(NoDeadEnds, ShippedTheRatingInvitationComesOnlyWithAStorePage) {
  standins::setPresent(false);
  player.numruns = 11;
  config::set("store.page", std::string("https://store.example.invalid/apps/com.example.ovrelund"));
  openTitle();
  cmd("wait 3500");
  EXPECT_EQ(overlayName(), "") << "invited to a review that leads nowhere";

  const std::string page = "https://apps.ovrelund.example/ovrelund";
  config::set("store.page", page);
  openTitle();
  cmd("wait 3500");
  ASSERT_EQ(overlayName(), "ov_chooserating");
  cmd("tap face1");
  cmd("wait 600");
  ASSERT_EQ(overlayName(), "ov_askforreview");
  calls();
  cmd("tap okay");
  cmd("wait 300");
  EXPECT_EQ(count(calls(), "device: open " + page), 1);
}

}  // namespace
