// The in-process game fixture itself: fresh state, the driver's readers, the virtual clock.
#include "support/game_fixture.h"

using FixtureTest = GameFixture;

TEST_F(FixtureTest, StartsFromFreshGlobalsAndAnswersTheDriver) {
  EXPECT_EQ(get("player.money"), 0);
  EXPECT_EQ(get("player.energy"), 5);
  EXPECT_EQ(get("ovID"), 0);
  EXPECT_TRUE(saved("player.money").is_null());
  EXPECT_FALSE(tryCmd("get no.such.key")["ok"].get<bool>());
  long long before = gameclock::now();
  cmd("wait 2000");
  EXPECT_EQ(gameclock::now(), before + 2);
  cmd("clock +3600");
  EXPECT_EQ(gameclock::now(), before + 3602);
}
