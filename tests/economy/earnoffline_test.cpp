// ov_earnoffline over a plain scene: how many apps it shows, the timed reveal, and the OK bar
// that only works after a second.
#include <memory>

#include "core/state.h"
#include "economy_fixture.h"
#include "platform/scene.h"

namespace {

// Opens the offline-earnings overlay on an empty scene and checks it at chosen moments of the
// virtual clock. The fixture goes to that scene first; open() then hands a total and three
// revenues over as scene parameters, so no settlement has to run. The tests alternate waits with
// reads of display objects, so the lengths of the waits add up and are part of what is checked.
class Base : public scene::Scene {};

class EarnOfflineTest : public EconomyFixture {
 protected:
  void SetUp() override {
    EconomyFixture::SetUp();
    if (!scene::isRegistered("test_base"))
      scene::registerScene("test_base", [] { return std::make_unique<Base>(); });
    scene::gotoScene("test_base");
    cmd("wait 100");
  }

  void open(int64_t total, std::array<int64_t, 3> revenues) {
    scene::Params p;
    p.set("overallrev", static_cast<double>(total));
    for (int k = 0; k < 3; ++k) {
      p.set("totalrev" + std::to_string(k + 1), static_cast<double>(revenues[static_cast<std::size_t>(k)]));
      // An icon ID of 0 marks an empty place: revenues 500, 20, 0 give IDs 1, 2, 0 and two icons.
      p.set("appiconID" + std::to_string(k + 1), revenues[static_cast<std::size_t>(k)] > 0 ? k + 1 : 0);
    }
    // Both globals start in the state that the second test expects to be undone, keyallowBack
    // after a second and ovID on closing.
    ovID = 2;
    keyallowBack = false;
    scene::showOverlay("ov_earnoffline", {.effect = scene::Effect::ZoomFade, .time = 200, .params = p});
  }
};

}  // namespace

TEST_F(EarnOfflineTest, ShowsOneTwoOrThreeAppsByTheirRevenue) {
  struct Case {
    std::array<int64_t, 3> revenues;
    int shown;
  } cases[] = {{{500, 0, 0}, 1}, {{500, 20, 0}, 2}, {{500, 20, 3}, 3}};
  for (const Case& c : cases) {
    open(1523, c.revenues);
    // Past the first second OK works, so the tap below clears the overlay before the next case
    // opens its own.
    cmd("wait 1500");
    for (int k = 1; k <= 3; ++k) {
      EXPECT_EQ(visible("app" + std::to_string(k) + "_icon"), k <= c.shown) << c.shown << " " << k;
    }
    EXPECT_EQ(driver::find("total")->content(), "1,523");
    cmd("tap ok");
    cmd("wait 400");
  }
}

TEST_F(EarnOfflineTest, RevealsTheIconsInTurnAndTakesOkOnlyAfterASecond) {
  addApp(10, 5);
  open(12345, {9000, 3000, 345});
  cmd("wait 100");
  auto texts = cmd("texts")["texts"];
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Your apps have earned"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "coins while you're away!"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Top Selling Apps"), texts.end());
  EXPECT_FALSE(visible("app1_revenue"));
  EXPECT_LT(driver::find("app1_icon")->xScale, 0.1);

  cmd("wait 450");  // the first icon popped at 300 ms and has grown
  EXPECT_TRUE(visible("app1_revenue"));
  EXPECT_EQ(driver::find("app1_revenue")->content(), "9,000");
  EXPECT_NEAR(driver::find("app1_icon")->xScale, 0.8, 1e-9);
  EXPECT_FALSE(visible("app2_revenue"));

  cmd("tap ok");  // before the second is up: nothing
  cmd("wait 300");
  EXPECT_EQ(overlayName(), "ov_earnoffline");
  EXPECT_FALSE(keyallowBack);

  // The waits now total 1250 ms, against 850 ms at the check above.
  cmd("wait 400");
  EXPECT_TRUE(visible("app3_revenue"));
  EXPECT_TRUE(keyallowBack);
  auto sounds = cmd("calls")["calls"].dump();
  EXPECT_NE(sounds.find("sfx_slide"), std::string::npos);
  EXPECT_NE(sounds.find("ITEM_NAME=Earned offline"), std::string::npos);

  cmd("tap ok");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(ovID, 0);
}
