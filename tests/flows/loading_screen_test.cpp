// The loading screen tick by tick, as a player watches it: the percentage, the row of symbols
// (symbol 2 at 10 % up to symbol 10 at 90 %, symbol 1 never) and the logo, kept at 1 % of its
// size until the bar reaches 74 %.
#include <string>

#include "platform/tasks.h"
#include "start/startup.h"
#include "support/game_fixture.h"

namespace {

using LoadingScreen = GameFixture;

TEST_F(LoadingScreen, SymbolsComeInTensAndTheLogoWaitsForSeventyFour) {
  startGame();
  tasks::runPending();
  ASSERT_EQ(sceneName(), "m_load");
  int seen = -1;
  bool grew = false;
  for (int step = 0; step < 200 && seen < 100; ++step) {
    cmd("wait 10");
    const std::string label = driver::find("loading")->content();
    if (label.rfind("LOADING ", 0) != 0) break;
    const int percent = std::stoi(label.substr(8));
    if (percent == seen) continue;
    seen = percent;
    SCOPED_TRACE(label);
    EXPECT_FALSE(visible("symbol1"));
    for (int n = 2; n <= 10; ++n)
      EXPECT_EQ(visible("symbol" + std::to_string(n)), percent >= 10 * (n - 1)) << n;
    const double logo = driver::find("logo")->xScale;
    if (percent < 74) {
      EXPECT_DOUBLE_EQ(logo, 0.01);
    }
    if (percent >= 76) grew |= logo > 0.01;
    if (percent >= 90) {
      EXPECT_DOUBLE_EQ(logo, 1.0);
    }
  }
  EXPECT_EQ(seen, 100);
  EXPECT_TRUE(grew);
}

}  // namespace
