// The back key through the real screens, the way a player presses it.
#include "frontend_fixture.h"

using BackKeyFlowTest = FrontendTest;

TEST_F(BackKeyFlowTest, DashboardWithItsFirstBalloonThenChartsThenTitleAndQuit) {
  player.name = "Blue Teapot";
  openTitle();
  cmd("tap play");
  cmd("wait 1500");  // the first entry's tutorial balloon is up by now
  ASSERT_EQ(sceneName(), "m_menu");
  EXPECT_EQ(overlayName(), "ov_tutorial");
  EXPECT_EQ(get("ovID"), 0);
  cmd("key back");  // a balloon the key does not close: the screen goes with it
  cmd("wait 400");
  EXPECT_EQ(sceneName(), "m_title");
  EXPECT_EQ(overlayName(), "");

  cmd("wait 3000");
  cmd("tap play");
  cmd("wait 400");
  ASSERT_EQ(sceneName(), "m_menu");
  cmd("wait 1000");
  if (!overlayName().empty()) {  // whatever the dashboard shows first, let it go
    scene::hideOverlay(scene::Effect::None, 0);
    cmd("wait 100");
  }
  cmd("tap tab_charts");
  cmd("wait 1000");
  ASSERT_EQ(sceneName(), "m_charts");
  if (!overlayName().empty()) {
    scene::hideOverlay(scene::Effect::None, 0);
    cmd("wait 100");
  }
  cmd("wait 1000");
  cmd("key back");
  cmd("wait 300");
  cmd("key back");  // 300 ms later: the lock holds
  cmd("wait 300");
  EXPECT_EQ(sceneName(), "m_title");
  EXPECT_FALSE(timers::isActive(timerMenu));

  cmd("wait 3000");
  cmd("key back");
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_confirmquit");
  calls();
  cmd("tap okay");
  EXPECT_EQ(count(calls(), "device: close app"), 1);
}
