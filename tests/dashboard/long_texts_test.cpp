// Texts that can be longer than their place: they shrink or end in "...", and stay on the
// screen, clear of what stands beside them, centred where they are centred.
#include "dashboard/dashboard_fixture.h"

namespace {

using LongTexts = DashboardFixture;

// On a 320-point screen a title of fourteen wide letters makes a heading wider than the room
// beside the clapping figure, whose head is at its height: it shrinks (or ends in "...") and
// stays clear of the figure, centred under the icon, on the screen.
TEST_F(LongTexts, AWideTitlesCompletionHeadingKeepsClearOfTheClappingFigure) {
  addApp("WWWWWWWWWWWWWW", 4, 4);
  saveApps();
  player.curappID = 1;
  player.appcomplete = true;
  newapp.update = false;
  enterDashboard();
  cmd("wait 800");
  ASSERT_EQ(overlayName(), "ov_appcomplete");
  ASSERT_EQ(display::contentWidth(), 320);
  display::Object* heading = driver::find("heading");
  display::Object* clap = driver::find("clap");
  display::Object* icon = driver::find("icon");
  ASSERT_TRUE(heading && clap && icon);
  display::Bounds b = heading->contentBounds(), figure = clap->contentBounds(), i = icon->contentBounds();
  ASSERT_LT(figure.yMin, b.yMax);
  EXPECT_GE(b.xMin, figure.xMax);
  EXPECT_LE(b.xMax, display::contentWidth());
  EXPECT_NEAR((b.xMin + b.xMax) / 2, (i.xMin + i.xMax) / 2, 1);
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
