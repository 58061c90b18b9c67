// Texts that can be longer than their place: they shrink or end in "...", and stay on the
// screen, centred where they are centred.
#include "dashboard/dashboard_fixture.h"

namespace {

using LongTexts = DashboardFixture;

TEST_F(LongTexts, AWideTitlesCompletionHeadingStaysCentredOnTheScreen) {
  addApp("WWWWWWWWWWWWWW", 4, 4);
  saveApps();
  player.curappID = 1;
  player.appcomplete = true;
  newapp.update = false;
  enterDashboard();
  cmd("wait 800");
  ASSERT_EQ(overlayName(), "ov_appcomplete");
  display::Object* heading = driver::find("heading");
  ASSERT_NE(heading, nullptr);
  display::Bounds b = heading->contentBounds();
  double w = display::contentWidth();
  EXPECT_GE(b.xMin, 0);
  EXPECT_LE(b.xMax, w);
  EXPECT_NEAR((b.xMin + b.xMax) / 2, w / 2, 1);
}

// A hand-edited save may hold a title far longer than the wizard allows: the row's title and
// category end before the row's buttons.
TEST_F(LongTexts, RowTitlesEndBeforeTheRowsButtons) {
  addApp("An App Title Far Longer Than Any Wizard Would Let Through", 4, 4);
  addApp("Another Title Far Longer Than Any Wizard Would Let Through", 1, 4);
  saveApps();
  enterDashboard();
  for (const char* row : {"app1", "app2"}) {
    SCOPED_TRACE(row);
    std::string r = row;
    display::Object* title = driver::find(r + "_title");
    display::Object* button = driver::find(r + (r == "app1" ? "_delete" : "_continue"));
    ASSERT_NE(title, nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_LE(title->contentBounds().xMax, button->contentBounds().xMin);
    EXPECT_EQ(title->content().substr(title->content().size() - 3), "...");
  }
}

}  // namespace
