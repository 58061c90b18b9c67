// The coding screen and what follows it, played through the driver: stints, bugs, the closing
// words, the completion overlay's experience and the launch day's three sales.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "making/coding_rules.h"
#include "making_fixture.h"
#include "platform/leaderboard.h"

namespace {

using CodingFlowTest = MakingFixture;

// Remembers what the game asked of the board.
struct FakeBoard : leaderboard::Client {
  std::vector<leaderboard::Entry> added;
  std::vector<std::string> removed;
  void configure(const leaderboard::Config&) override {}
  // The answer is given before add returns, so a caller sees its request succeed without the test
  // having to wait for it.
  void add(const std::string& name, long long score, leaderboard::Callback done) override {
    added.push_back({name, score});
    done({true, "", {}});
  }
  void remove(const std::string& name, leaderboard::Callback done) override {
    removed.push_back(name);
    done({true, "", {}});
  }
  void fetch(leaderboard::Callback done) override { done({}); }
};

TEST(CodingRules, BandsKeysAndBarSteps) {
  // The rows sit on both sides of the band edges: 5 and 6 part bands 1 and 2, 10 and 11 part bands
  // 2 and 3.
  struct Band {
    int complexity, band, keys, longest;
  } bands[] = {{3, 1, 4, 2}, {5, 1, 4, 2}, {6, 2, 6, 3}, {10, 2, 6, 3}, {11, 3, 8, 4}};
  for (const auto& b : bands) {
    EXPECT_EQ(coding::bandOf(b.complexity), b.band) << b.complexity;
    EXPECT_EQ(coding::keyCount(b.band), b.keys) << b.complexity;
    size_t longest = 0;
    // Lengths are drawn at random, so 300 draws are taken and the longest must equal the band's
    // maximum: reached at least once and never passed. Symbols count up from the base given, so
    // band 1 with four keys yields 10 to 13.
    for (int i = 0; i < 300; ++i) {
      auto s = coding::drawSequence(b.band, 10, b.keys);
      longest = std::max(longest, s.symbols.size());
      for (int sym : s.symbols) ASSERT_TRUE(sym >= 10 && sym < 10 + b.keys);
    }
    EXPECT_EQ(longest, static_cast<size_t>(b.longest)) << b.complexity;
  }
  // The values fit 250 / skill rounded to the nearest whole: 250 / 20 = 12.5 gives 13, and 250 /
  // 15 = 16.7 gives 17.
  struct Step {
    int skill, step;
  } steps[] = {{25, 10}, {20, 13}, {15, 17}, {10, 25}};
  for (const auto& s : steps) EXPECT_EQ(coding::barStep(s.skill), s.step) << s.skill;
}

TEST(CodingRules, OddOneOutNeverMatchesAndStaysOnThePad) {
  for (int band = 1; band <= 3; ++band) {
    int keys = coding::keyCount(band);
    // The draw is random, so the rules are checked on 500 draws for each band. Cells are counted
    // from 1 up to rows x cols, while symbols start at the base of 10.
    for (int i = 0; i < 500; ++i) {
      auto o = coding::drawOddOneOut(band, 10, keys);
      ASSERT_NE(o.odd, o.common);
      ASSERT_TRUE(o.odd >= 10 && o.odd < 10 + keys) << o.odd;
      ASSERT_TRUE(o.oddCell >= 1 && o.oddCell <= o.rows * o.cols);
    }
  }
}

TEST_F(CodingFlowTest, NewGamesAppFromTheDashboardToTheFirstStint) {
  go("m_menu");
  cmd("tap newapp");
  cmd("wait 300");
  ASSERT_EQ(sceneName(), "ov_appwiz1");
  EXPECT_EQ(get("curappID"), 1);
  EXPECT_TRUE(visible("text:An app needs a clever title."));
  nameTheApp("Rocket Run");
  EXPECT_EQ(driver::find("category")->content(), "games");
  EXPECT_EQ(driver::find("cost")->content(), "200");
  EXPECT_EQ(driver::find("complexity")->content(), "Complexity: 3");
  next();
  cmd("tap okay");
  cmd("wait 800");
  ASSERT_EQ(sceneName(), "m_game");
  // Complexity 3 lies in band 1, which has four keys, so a fifth must not be there. With no bugs
  // to fix the puzzle is a sequence, not the odd-one-out grid.
  EXPECT_TRUE(visible("key4"));
  EXPECT_FALSE(visible("key5"));
  EXPECT_TRUE(visible("sym1"));
  EXPECT_FALSE(visible("cell1"));
  EXPECT_EQ(driver::find("bugs")->content(), "0");
  EXPECT_EQ(get("player.apps[1].progress"), 0);
}

TEST_F(CodingFlowTest, WrongKeyKeepsThePositionInASequence) {
  // The fixture creates the app with progress equal to its complexity; setting it to 0 leaves the
  // app still to be coded.
  addFinishedApp("Long Seq", 1, {1}).progress = 0;
  // A two-symbol sequence with different symbols, so that the second key is wrong for the first.
  for (int attempt = 0; attempt < 50; ++attempt) {
    // Entering the scene again draws a new puzzle, so the loop re-enters until a fitting one turns
    // up, at most 50 times.
    go("m_game", scene::Params().set("appID", 1).set("complexity", 3).set("bugs", 0).set("update", 0));
    if (driver::find("sym2") && !driver::find("sym3") && fileOf("sym1") != fileOf("sym2")) break;
  }
  ASSERT_TRUE(driver::find("sym2"));
  std::string first = fileOf("sym1"), second = fileOf("sym2");
  cmd("tap " + keyWith(first));
  cmd("calls");
  cmd("tap " + keyWith(first));  // wrong: the second symbol is due
  EXPECT_EQ(driver::find("bugs")->content(), "1");
  // The second symbol completes the sequence without the first being keyed again. The bar then
  // stands at 10, one step at a skill of 25, so the mistake cost a bug but no progress.
  cmd("tap " + keyWith(second));
  cmd("wait 100");
  EXPECT_EQ(driver::find("bar")->width(), 10);
  cmd("wait 400");
  EXPECT_TRUE(visible("sym1"));  // the next puzzle
}

TEST_F(CodingFlowTest, AWholeAppCodedCompletedAndLaunched) {
  player.apps.clear();
  go("m_menu");
  cmd("tap newapp");
  cmd("wait 300");
  nameTheApp("Rocket Run");
  next();
  cmd("tap price_right");  // 2 coins
  cmd("tap okay");
  cmd("wait 800");
  // Complexity 3 takes three stints, each raising progress by one. A stint is 25 puzzles at 10 a
  // step, and the ad counter reads 1, 0, 1 because it starts over at the second.
  for (int stint = 1; stint <= 3; ++stint) {
    ASSERT_EQ(sceneName(), "m_game") << stint;
    EXPECT_EQ(codeStint(), 25) << stint;
    EXPECT_TRUE(visible("continue"));
    EXPECT_EQ(get("player.apps[1].progress"), stint);
    EXPECT_EQ(saved("player.adctr"), stint % 2);
    if (stint == 3) {
      EXPECT_TRUE(visible("text:BUG FREE! +3XP"));
      EXPECT_EQ(get("player.appcomplete"), 1);
    }
    if (stint == 2) {
      // Every second finished stint brings the interstitial, over everything.
      ASSERT_TRUE(visible("ad_close"));
      // The ad lies over the monitor, so it has to be closed before the tap that leads back to the
      // dashboard.
      cmd("tap ad_close");
      cmd("wait 100");
    }
    cmd("tap monitor");
    cmd("wait 400");
    EXPECT_EQ(sceneName(), "m_menu");
    // After the third stint there is nothing left to continue; the completion overlay comes up by
    // itself on the dashboard.
    if (stint < 3) {
      cmd("tap app1_continue");
      cmd("wait 400");
    }
  }
  cmd("wait 800");
  ASSERT_EQ(overlayName(), "ov_appcomplete");
  EXPECT_TRUE(visible("text:Rocket Run Complete!"));
  cmd("tap launch");
  cmd("wait 300");
  EXPECT_EQ(get("player.xpearned"), 9);
  cmd("wait 2000");
  ASSERT_EQ(overlayName(), "ov_applaunch");
  EXPECT_EQ(get("ovID"), 5);
  // The design cost 200 of the 5000 coins, leaving 4800, and three launch sales at 2 coins add 6.
  int64_t money = 4800 + 6;
  EXPECT_EQ(saved("player.apps[1].downloads"), 3);
  EXPECT_EQ(saved("player.apps[1].sales"), 6);
  EXPECT_EQ(saved("player.apps[1].numratings"), 3);
  EXPECT_EQ(saved("player.money"), money);
  // The record keeps the sum of the stars beside the number of ratings, not an average, so three
  // ratings of 2 to 5 give 6 to 15.
  int rating = saved("player.apps[1].rating").get<int>();
  EXPECT_TRUE(rating >= 6 && rating <= 15) << rating;  // bug-free: 2 to 5 stars each
  for (int r = 1; r <= 3; ++r) {
    std::string line3 = driver::find("review" + std::to_string(r) + "_line3")->content();
    EXPECT_NE(line3.find("- "), std::string::npos) << line3;
  }
  cmd("tap okay");  // too early: the first second
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_applaunch");
  cmd("wait 800");
  cmd("tap okay");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(get("ovID"), 0);
}

TEST_F(CodingFlowTest, UpdateWithBugsPlaysOddOneOutAndFinishesInOneStint) {
  FakeBoard board;
  leaderboard::setClient(&board);
  leaderboard::configure({});
  App& app = addFinishedApp("Bug Farm", 1, {1, 2});
  // Bugs left in the record are carried into the update and decide which puzzle comes first.
  app.bugs = 3;
  app.sales = 400;
  app.downloads = 100;
  app.rating = 8;
  app.numratings = 2;
  openWizard(1);
  next();
  cmd("tap feature3");
  next();
  cmd("tap okay");
  cmd("wait 800");
  ASSERT_EQ(sceneName(), "m_game");
  // The third feature raises complexity from 6 to 9, while progress stays at the 6 already coded.
  // The update closes that gap in one stint, so progress later goes straight to 9.
  EXPECT_EQ(get("player.apps[1].complexity"), 9);
  EXPECT_EQ(get("player.apps[1].progress"), 6);
  EXPECT_TRUE(visible("cell1"));
  EXPECT_FALSE(visible("sym1"));
  EXPECT_TRUE(visible("key6"));

  std::string odd = oddFile();
  cmd("tap " + keyWithout(odd));
  EXPECT_EQ(driver::find("bugs")->content(), "5");  // +2 in an update
  // Each solved odd-one-out removes one bug, so five bring the count from 5 to 0.
  for (int i = 0; i < 5; ++i) solvePuzzle();
  EXPECT_EQ(driver::find("bugs")->content(), "0");
  cmd("calls");
  // The five fixing puzzles count towards the stint as well: 5 + 20 makes the 25 of a full one.
  EXPECT_EQ(codeStint(), 20);
  EXPECT_FALSE(visible("bug_free"));
  EXPECT_EQ(saved("player.apps[1].bugs"), 0);
  EXPECT_EQ(saved("player.apps[1].progress"), 9);
  EXPECT_EQ(get("player.appcomplete"), 1);
  cmd("wait 100");
  // The board is a local of this test and is gone before TearDown runs, so it is detached here,
  // ahead of the ASSERT that could leave the test early.
  leaderboard::reset();
  ASSERT_EQ(board.added.size(), 1u);
  EXPECT_EQ(board.added[0].score, 20);  // (100 / 100 + 400 / 100) x 8 / 2
  EXPECT_EQ(board.added[0].name, "Bug+Farm" + player.uid + "XXXXTess+Lindqvist");
  EXPECT_TRUE(board.removed.empty());  // the title stayed
}

TEST_F(CodingFlowTest, KeysDoNothingDuringTheClosingWords) {
  addFinishedApp("Closing", 1, {1}).progress = 0;
  player.skill_code = 1;  // one solved puzzle fills the bar
  go("m_game", scene::Params().set("appID", 1).set("complexity", 3).set("bugs", 0).set("update", 0));
  // The file names are read before any key is tapped, because solving the puzzle takes its symbols
  // off the screen.
  std::string f = fileOf("sym1");
  std::vector<std::string> files;
  for (int i = 1; driver::find("sym" + std::to_string(i)); ++i)
    files.push_back(fileOf("sym" + std::to_string(i)));
  for (const auto& s : files) cmd("tap " + keyWith(s));
  cmd("wait 700");
  EXPECT_EQ(driver::find("letters")->content().substr(0, 2), "CO");
  // This key does not match the first symbol. It is tapped while the closing words are still being
  // written, and the bug count must stay at 0.
  cmd("tap " + keyWithout(f));
  EXPECT_EQ(driver::find("bugs")->content(), "0");
  cmd("wait 1500");
  EXPECT_EQ(driver::find("letters")->content(), "CODE COMPLETE!");
  EXPECT_TRUE(visible("continue"));
}

}  // namespace

// Whatever the theme, the key count and the floor, a player sees where each key begins: a key
// as pale or dark as the desk (or see-through over it) gets an edge that stands out.
TEST_F(CodingFlowTest, EveryKeyStandsOutFromTheDeskInEveryTheme) {
  // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted by how
  // bright the eye finds it.
  auto lum = [](const display::Color& c) {
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
  };
  // WCAG contrast ratio, from 1 for equal tones to 21 for black on white. The first colour is
  // taken by value because it is blended over the ground before measuring: half-transparent white
  // on black becomes 0.5 grey, luminance about 0.21, ratio about 5.3.
  auto ratio = [&](display::Color f, const display::Color& b) {
    f = {f.r * f.a + b.r * (1 - f.a), f.g * f.a + b.g * (1 - f.a), f.b * f.a + b.b * (1 - f.a), 1};
    double x = lum(f), y = lum(b);
    return (std::max(x, y) + 0.05) / (std::min(x, y) + 0.05);
  };
  for (int floor : {0, 1}) {
    // Floor and theme are set before the scene is entered, so that the screen is built with them.
    // With item 24 owned, the keys are measured against that object instead of the desk.
    player.items[24] = floor;
    for (int t = 1; t <= 6; ++t) {
      player.theme = t;
      // One complexity from each band, so the layouts with 4, 6 and 8 keys are all measured.
      for (int complexity : {3, 8, 12}) {
        SCOPED_TRACE(testing::Message()
                     << "theme " << t << ", complexity " << complexity << ", floor " << floor);
        go("m_game",
           scene::Params().set("appID", 1).set("complexity", complexity).set("bugs", 0).set("update", 0));
        auto* ground = dynamic_cast<display::Rect*>(driver::find(floor ? "item24" : "desk"));
        ASSERT_NE(ground, nullptr);
        int keys = complexity <= 5 ? 4 : complexity <= 10 ? 6 : 8;
        for (int k = 1; k <= keys; ++k) {
          auto* key = dynamic_cast<display::Rect*>(driver::find("key" + std::to_string(k)));
          ASSERT_NE(key, nullptr);
          // A ratio of 3 is the WCAG minimum for parts of a control. Either the fill or the edge
          // may reach it, but an edge counts from a width of 1.5 up.
          bool fillStandsOut = ratio(key->fill, ground->fill) >= 3;
          bool edgeStandsOut = key->strokeWidth >= 1.5 && ratio(key->stroke, ground->fill) >= 3;
          EXPECT_TRUE(fillStandsOut || edgeStandsOut) << "key " << k;
        }
      }
    }
  }
}
