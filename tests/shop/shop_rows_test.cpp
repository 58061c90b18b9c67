// Which rows the shop offers: level, taken flags and each row's own condition.
#include "progression/shop_rows.h"

#include <algorithm>
#include <functional>

#include "shop/shop_fixture.h"

namespace {

using ShopRows = ShopFixture;

// Builds the list afresh from the current player state on each call, so a test can change a level
// or flag and ask again. Rows are matched by real_id because a row's position shifts as others
// come and go.
bool offers(bool video, int index) {
  auto rows = buildOfferedRows(video);
  return std::any_of(rows.begin(), rows.end(), [index](const OfferedRow& r) { return r.real_id == index; });
}

// Sets the flag in memory only, with no purchase, cost or save. The index is a catalogue row and
// must lie within player.items.
void take(int index) {
  player.items[index] = 1;
}

TEST_F(ShopRows, HeadingFirstAndUnlockLevelInclusive) {
  player.level = 3;  // row 6 unlocks on 3, row 17 on 4
  auto rows = buildOfferedRows(false);
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.front().real_id, 1);
  EXPECT_EQ(rows.front().title1, "Available Upgrades");
  EXPECT_TRUE(offers(false, 6));
  EXPECT_FALSE(offers(false, 17));
  // Reaching the unlock level exactly is enough: row 17 was absent at 3 and appears at 4.
  player.level = 4;
  EXPECT_TRUE(offers(false, 17));
  for (const OfferedRow& r : buildOfferedRows(false)) EXPECT_LE(r.unlockon, player.level);
}

// One case of the table: setUp runs on a freshly reset player, and offered is what the shop should
// then answer for row.
struct Condition {
  const char* what;
  int row;
  std::function<void()> setUp;
  bool offered;
};

// Prerequisites are checked link by link. With rows 8, 9 and 10 taken, row 12 stays hidden because
// row 11, the tier just before it, is missing.
TEST_F(ShopRows, RowConditions) {
  const Condition cases[] = {
      {"tier 2 before tier 1", 9, [] {}, false},
      {"tier 2 after tier 1", 9, [] { take(8); }, true},
      {"tier 5 needs tier 4", 12, [] { take(8), take(9), take(10); }, false},
      {"third monitor needs the second", 15, [] {}, false},
      {"fourth monitor after the third", 23, [] { take(14), take(15); }, true},
      {"city view needs the wallpaper", 16, [] {}, false},
      {"beach after the city", 22, [] { take(21), take(16); }, true},
      {"iguana needs the turtle", 18, [] {}, false},
      {"taken row gone", 2, [] { take(2); }, false},
      {"campaign needs the course", 20, [] {}, false},
      {"campaign with no app", 20, [] { take(3); }, true},
      {"campaign while app 1 is boosted", 20,
       [] {
         take(3);
         App a;
         a.progress = a.complexity = 4;
         // A rate of 9 above the last rate of 5 is what counts as a running boost; the next case
         // has both at 5 and the campaign is offered.
         a.conversionrate = 9;
         a.lastconversionrate = 5;
         player.apps.push_back(a);
         player.numapps = 1;
       },
       false},
      {"campaign while app 1 is not boosted", 20,
       [] {
         take(3);
         App a;
         a.conversionrate = a.lastconversionrate = 5;
         player.apps.push_back(a);
         player.numapps = 1;
       },
       true},
  };
  for (const Condition& c : cases) {
    // Everything a case may touch is reset before its setUp, so no case leans on an earlier one.
    // Level 30 keeps the unlock level from hiding the rows expected on offer.
    player.items.assign(shopitems.size(), 0);
    player.apps.clear();
    player.numapps = 0;
    player.level = 30;
    c.setUp();
    EXPECT_EQ(offers(false, c.row), c.offered) << c.what;
  }
}

TEST_F(ShopRows, FreeEnergySectionFollowsWhatIsLeft) {
  const int head = constants.freeenergy, fb = constants.fbID, tw = constants.twitterID,
            video = constants.videoadID;
  EXPECT_TRUE(offers(true, video));
  EXPECT_FALSE(offers(false, video));
  // The flags add up from here to the end of the test, so the order of the steps matters.
  take(fb);
  take(tw);
  EXPECT_TRUE(offers(true, head)) << "the video is still there";
  EXPECT_FALSE(offers(false, head)) << "nothing left without a video";
  // Once taken, the video row stays away even when a video is available, and the heading goes with
  // it.
  take(video);
  EXPECT_FALSE(offers(true, head));
  EXPECT_FALSE(offers(true, video));
}

// A social offer pays for opening a page: where the build sets none (empty, or the place held by
// an address under ".invalid") the offer is not made, and the free-energy heading goes with the
// last offer under it.
TEST_F(ShopRows, ASocialOfferNeedsItsPageSetInTheBuild) {
  const int head = constants.freeenergy, fb = constants.fbID, tw = constants.twitterID;
  config::set("social.facebookPage", std::string(""));
  config::set("social.twitterPage", std::string("https://microblog.example.invalid/ovrelund"));
  EXPECT_FALSE(offers(true, fb));
  EXPECT_FALSE(offers(true, tw));
  EXPECT_EQ(offerPage(fb), "");
  EXPECT_TRUE(offers(true, head)) << "the video is still there";
  EXPECT_FALSE(offers(false, head)) << "nothing under the heading";

  // The page is looked up again on each build of the rows, so the new setting counts at once. This
  // single offer brings the heading back without a video.
  config::set("social.twitterPage", std::string(kTwitterPage));
  EXPECT_TRUE(offers(false, tw));
  EXPECT_TRUE(offers(false, head));
  EXPECT_EQ(offerPage(tw), kTwitterPage);
}

}  // namespace
