// ov_levelup: one page per kind unlocked, in order, one touch on OK per page; then the launch
// of a new app follows on the dashboard.
#include "dashboard/dashboard_fixture.h"

namespace {

class LevelUp : public DashboardFixture {
 protected:
  // Each argument is the unlock count for one kind, and a kind left at 0 gets no page: open(0, 1,
  // 1, 1) gives three pages, none for categories.
  void open(int cat, int features, int items, int prices) {
    enterDashboard();
    // The overlay is shown directly here, so its ID is set by hand; the first test expects it back
    // at 0 after closing.
    ovID = 4;
    scene::showOverlay("ov_levelup", {.effect = scene::Effect::ZoomFade,
                                      .time = 300,
                                      .params = scene::Params()
                                                    .set("newcat", cat)
                                                    .set("newfeatures", features)
                                                    .set("newitems", items)
                                                    .set("newprices", prices)
                                                    .set("source", 1)});
    cmd("wait 1300");
  }
};

TEST_F(LevelUp, ThreePagesTakeThreeTouchesInOrder) {
  // An empty scene replaces the launch report, so only its opening is checked.
  scene::registerScene("ov_applaunch", [] { return std::make_unique<scene::Scene>(); });
  newapp.update = false;
  open(0, 1, 1, 1);
  EXPECT_EQ(text("level_up"), "LEVEL UP!");
  EXPECT_TRUE(visible("unlocked"));
  EXPECT_EQ(text("page_title"), "New App Features");
  // The features page is already up, so two touches reach the other two pages and a third closes
  // the overlay.
  for (const char* next : {"New Store Upgrades", "New App Prices"}) {
    cmd("tap ok");
    cmd("wait 600");
    EXPECT_EQ(overlayName(), "ov_levelup");
    EXPECT_EQ(text("page_title"), next);
  }
  EXPECT_FALSE(visible("icon_features"));
  cmd("tap ok");
  cmd("wait 300");
  EXPECT_NE(overlayName(), "ov_levelup");
  EXPECT_EQ(get("ovID"), 0);
  // With the 300 ms above this makes 900 ms since the last touch, past the 500 ms delay.
  cmd("wait 600");  // showDay1: the launch 500 ms later
  EXPECT_EQ(overlayName(), "ov_applaunch");
  EXPECT_EQ(get("ovID"), 5);
}

TEST_F(LevelUp, NothingUnlockedShowsTheSmileAndClosesAtOnce) {
  newapp.update = true;  // an update: nothing follows
  open(0, 0, 0, 0);
  EXPECT_FALSE(visible("unlocked"));
  EXPECT_FALSE(visible("page_title"));
  EXPECT_TRUE(visible("smile"));
  EXPECT_TRUE(visible("hint"));
  cmd("tap ok");
  // Long enough for a launch due after 500 ms to have shown itself.
  cmd("wait 1000");
  EXPECT_EQ(overlayName(), "");
}

}  // namespace
