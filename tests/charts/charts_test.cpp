// The charts screen as a player sees it: offline and online, the rank colours, the money
// refresh, the first-visit balloon and the ways out.
#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/leaderboard.h"
#include "platform/scene.h"
#include "platform/services/standins.h"
#include "support/game_fixture.h"

namespace {

class Charts : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    loadGame();
    player.name = "Tess Lindqvist";
    player.tutorial2 = 1;
  }
  void enter() {
    scene::gotoScene("m_charts");
    cmd("wait 100");
  }
  display::Text* textObj(const std::string& id) { return dynamic_cast<display::Text*>(driver::find(id)); }
  static bool same(const display::Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }
  static void addTop(const char* app, const char* dev) { topapps.push_back({app, dev}); }
};

TEST_F(Charts, OfflineShowsTheNoticeAndTheHeadingAlone) {
  isOnline = false;
  enter();
  EXPECT_TRUE(visible("offline_icon"));
  EXPECT_EQ(driver::find("offline_line1")->content(), "Oops! You are");
  EXPECT_EQ(driver::find("offline_line2")->content(), "offline. :(");
  EXPECT_EQ(driver::find("heading")->content(), "AppShop Charts");
  EXPECT_FALSE(visible("row1"));
}

// The window and the page a player runs, built without a board address: there is no chart to
// fetch, and the screen says so as it would with no network. With an address it does not.
TEST_F(Charts, ABuildWithNoBoardShowsTheOfflineNoticeOnline) {
  isOnline = true;
  standins::setPresent(false);
  leaderboard::configure({});
  enter();
  EXPECT_TRUE(visible("offline_icon"));
  EXPECT_TRUE(visible("offline_line1"));
  EXPECT_EQ(driver::find("heading")->content(), "AppShop Charts");

  leaderboard::Config withBoard;
  withBoard.address = "https://board.ovrelund.example";
  leaderboard::configure(withBoard);
  enter();
  EXPECT_FALSE(visible("offline_icon"));
}

TEST_F(Charts, OnlineRowsWithRankColoursAndShades) {
  isOnline = true;
  const char* names[5][2] = {
      {"Tide Clock", "Tess"}, {"Moss Notes", "Ari"}, {"Pebble", "Juno"}, {"Loom", "Kai"}, {"Fjord", "Mira"}};
  for (auto& n : names) addTop(n[0], n[1]);
  enter();
  EXPECT_FALSE(visible("offline_icon"));
  EXPECT_FALSE(visible("offline_line1"));
  const Palette& p = ui::palette();
  for (int rank = 1; rank <= 5; ++rank) {
    std::string r = "row" + std::to_string(rank);
    ASSERT_TRUE(visible(r)) << r;
    display::Text* title = textObj(r + "_title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), std::to_string(rank) + ". " + names[rank - 1][0]);
    EXPECT_EQ(driver::find(r + "_dev")->content(), names[rank - 1][1]);
    const Color& ink = rank <= 3 ? p.textcyan : rank % 2 == 1 ? p.textlightyellow : p.textwhite;
    EXPECT_TRUE(same(title->fill, ink)) << r;
    auto* band = dynamic_cast<display::Rect*>(driver::find(r));
    // The shades alternate, each darkened as far as its names need to read.
    display::Color shade = ui::bandColour(rank % 2 == 1 ? p.halfgray1 : p.halfgray2);
    EXPECT_TRUE(band->fill.r == shade.r && band->fill.g == shade.g && band->fill.b == shade.b) << r;
  }
  EXPECT_FALSE(visible("row6"));
}

TEST_F(Charts, AHostileLongNameStaysOnItsRow) {
  isOnline = true;
  std::string longName;
  for (int i = 0; i < 80; ++i) longName += "\xC3\xA5";  // "å" eighty times
  addTop(longName.c_str(), longName.c_str());
  enter();
  display::Object* title = driver::find("row1_title");
  display::Object* dev = driver::find("row1_dev");
  ASSERT_TRUE(title && dev);
  EXPECT_LT(title->contentBounds().xMax, dev->contentBounds().xMin);
  EXPECT_GE(title->contentBounds().xMin, 0);
  const std::string shown = title->content();
  EXPECT_EQ(shown.substr(shown.size() - 3), "...");
  EXPECT_EQ((shown.size() - 3 - 3) % 2, 0u) << "cut inside a character";  // "1. " before the name
}

TEST_F(Charts, MoneyRefreshAndFirstVisitBalloon) {
  player.tutorial2 = 0;
  player.money = 1200;
  enter();
  EXPECT_NE(saved("player.tutorial2"), 1);  // spent once the balloon is up, not before
  EXPECT_EQ(overlayName(), "");
  cmd("wait 450");
  EXPECT_EQ(overlayName(), "ov_tutorial");
  EXPECT_EQ(saved("player.tutorial2"), 1);
  cmd("calls");
  player.money = 12345;
  player.energy = 99;
  player.sold = true;
  cmd("wait 1000");
  EXPECT_EQ(driver::find("money")->content(), "12,345");
  EXPECT_EQ(driver::find("energy")->content(), "5");
  EXPECT_FALSE(player.sold);
  EXPECT_NE(cmd("calls").dump().find("sfx_coin"), std::string::npos);

  // A later visit brings no balloon.
  scene::gotoScene("m_shop");
  cmd("wait 100");
  scene::gotoScene("m_charts");
  cmd("wait 1000");
  EXPECT_NE(overlayName(), "ov_tutorial");
}

TEST_F(Charts, WaysOut) {
  const struct {
    const char* tap;
    const char* scene;
  } ways[] = {
      {"tab_apps", "m_menu"}, {"tab_shop", "m_shop"}, {"header", "m_title"}, {"level_figures", "m_title"}};
  for (const auto& w : ways) {
    enter();
    cmd(std::string("tap ") + w.tap);
    cmd("wait 400");
    EXPECT_EQ(sceneName(), w.scene) << w.tap;
    if (sceneName() == "m_title") {
      EXPECT_FALSE(timers::isActive(timerMenu)) << "the charts tick outlived the screen";
    }
  }
  enter();
  cmd("wait 1000");  // the back key's lock from an earlier screen
  cmd("key back");
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_title");
}

}  // namespace
