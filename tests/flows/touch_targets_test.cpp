// Every control a finger can touch, on the screens of a player's first app, answers over at
// least 44 x 44 CSS pixels on a phone 320 and 390 CSS pixels wide, read from the driver's
// `objects` as a test script reads it: where a control answers short of that, a neighbour's area,
// its list or the screen stops it on both sides. No area reaches into another control's.
// The places where the drawn layout leaves less: the dashboard's header bar, with the first row
// 2 points under it (33 points down); the wizard's feature rows, which touch (30); the stats
// panel's ten stars across the screen (32 and 39 across).
#include <cmath>
#include <string>
#include <vector>

#include "platform/engine/runtime.h"
#include "support/player_steps.h"

namespace {

struct Phone {
  int width, height;  // device pixels
  double ratio;       // device pixels per CSS pixel
};

struct Control {
  std::string name;
  display::Bounds drawn, area;
  bool list;  // a scrolling list: the ground under its rows, which every control may grow over
};

display::Bounds boundsOf(const nlohmann::json& a) {
  return {a[0].get<double>(), a[1].get<double>(), a[2].get<double>(), a[3].get<double>()};
}

// The driver rounds to a tenth of a point.
constexpr double kSlack = 0.15;

std::string text(const display::Bounds& b) {
  return "[" + std::to_string(b.xMin) + ", " + std::to_string(b.yMin) + ", " + std::to_string(b.xMax) + ", " +
         std::to_string(b.yMax) + "]";
}

bool encloses(const display::Bounds& outer, const display::Bounds& inner) {
  return outer.xMin <= inner.xMin + kSlack && outer.yMin <= inner.yMin + kSlack &&
         outer.xMax >= inner.xMax - kSlack && outer.yMax >= inner.yMax - kSlack;
}

double overlap(double aLo, double aHi, double bLo, double bHi) {
  return std::min(aHi, bHi) - std::max(aLo, bLo);
}

class TouchTargets : public PlayerSteps, public ::testing::WithParamInterface<Phone> {
 protected:
  void SetUp() override {
    PlayerSteps::SetUp();
    engine::configureDisplay(GetParam().width, GetParam().height);
    engine::setPixelRatio(GetParam().ratio);
    freshGame(startOptions());
  }
  void TearDown() override {
    engine::setPixelRatio(2);
    PlayerSteps::TearDown();
  }

  std::vector<Control> controls() {
    std::vector<Control> out;
    std::vector<display::Bounds> lists;
    const nlohmann::json answer = cmd("objects");  // held: the loop reads inside it
    for (const auto& o : answer["objects"]) {
      if (o["kind"] == "scrolllist") lists.push_back(boundsOf(o["bounds"]));
      if (!o.contains("touch_area")) continue;
      std::string name = o["id"].get<std::string>();
      if (name.empty())
        name = o.value("text", o.value("file", std::string("(a ") + o["kind"].get<std::string>() + ")"));
      out.push_back({name, boundsOf(o["bounds"]), boundsOf(o["touch_area"]), o["kind"] == "scrolllist"});
    }
    lists_ = lists;
    return out;
  }

  // Whether the low or the high side of `c`'s area, along x or y, is held where it is by the
  // screen's edge, its list's edge or a neighbour.
  bool heldAt(const Control& c, const std::vector<Control>& all, bool alongX, bool low) {
    const double edge = alongX ? (low ? c.area.xMin : c.area.xMax) : (low ? c.area.yMin : c.area.yMax);
    const double limit = alongX ? display::contentWidth() : display::contentHeight();
    if ((low && edge <= kSlack) || (!low && edge >= limit - kSlack)) return true;
    for (const auto& l : lists_) {
      double lEdge = alongX ? (low ? l.xMin : l.xMax) : (low ? l.yMin : l.yMax);
      if (std::abs(lEdge - edge) <= kSlack && encloses(l, c.drawn)) return true;
    }
    for (const Control& n : all) {
      if (&n == &c || n.list || encloses(n.drawn, c.drawn) || encloses(c.drawn, n.drawn)) continue;
      double across = alongX ? overlap(c.area.yMin, c.area.yMax, n.area.yMin, n.area.yMax)
                             : overlap(c.area.xMin, c.area.xMax, n.area.xMin, n.area.xMax);
      if (across <= 0) continue;
      // Its area meets the neighbour's, or stops halfway to where the neighbour is drawn.
      double nArea = alongX ? (low ? n.area.xMax : n.area.xMin) : (low ? n.area.yMax : n.area.yMin);
      double nDrawn = alongX ? (low ? n.drawn.xMax : n.drawn.xMin) : (low ? n.drawn.yMax : n.drawn.yMin);
      double cDrawn = alongX ? (low ? c.drawn.xMin : c.drawn.xMax) : (low ? c.drawn.yMin : c.drawn.yMax);
      if (std::abs(nArea - edge) <= kSlack || std::abs((nDrawn + cDrawn) / 2 - edge) <= kSlack) return true;
    }
    return false;
  }

  void check(const std::string& where) {
    SCOPED_TRACE(where + " at " + std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
    const double cssPerPoint = display::contentScale() / GetParam().ratio;
    std::vector<Control> all = controls();
    for (const Control& c : all) {
      EXPECT_TRUE(encloses(c.area, c.drawn)) << c.name << " answers less than it draws";
      for (bool alongX : {true, false}) {
        double size = alongX ? c.area.width() : c.area.height();
        if (size * cssPerPoint >= 44 - kSlack) continue;
        EXPECT_TRUE(heldAt(c, all, alongX, true) && heldAt(c, all, alongX, false))
            << c.name << " answers over " << size * cssPerPoint << " CSS px " << (alongX ? "across" : "down")
            << " with room left to grow: " << text(c.area) << " around " << text(c.drawn);
      }
    }
    for (size_t i = 0; i < all.size(); ++i) {
      for (size_t j = i + 1; j < all.size(); ++j) {
        const Control &a = all[i], &b = all[j];
        if (a.list || b.list || encloses(a.drawn, b.drawn) || encloses(b.drawn, a.drawn)) continue;
        bool shared = overlap(a.area.xMin, a.area.xMax, b.area.xMin, b.area.xMax) > kSlack &&
                      overlap(a.area.yMin, a.area.yMax, b.area.yMin, b.area.yMax) > kSlack;
        EXPECT_FALSE(shared) << a.name << " and " << b.name << " answer in the same place";
      }
    }
  }

  std::vector<display::Bounds> lists_;
};

TEST_P(TouchTargets, OnEveryScreenOfAFirstApp) {
  launchGame();
  check("the title");
  cmd("tap play");
  cmd("wait 600");
  ASSERT_EQ(sceneName(), "m_devname");  // nothing to touch but the keyboard's
  cmd("type Juniper Yard");
  cmd("enter");
  cmd("wait 800");
  check("the funds");
  cmd("tap option1");
  waitFor([&] { return sceneName() == "m_menu"; }, 6000, "the dashboard");
  settle(2500);
  check("the new dashboard");

  cmd("tap newapp");
  settle(600);
  check("wizard step 1");
  cmd("tap title");
  cmd("type Pebble");
  cmd("tap next");
  settle(600);
  check("wizard step 2");
  cmd("tap next");
  settle(600);
  check("wizard step 3");
  cmd("tap okay");
  settle(1000);
  ASSERT_EQ(sceneName(), "m_game");
  check("the coding screen");
  cmd("key back");
  cmd("wait 400");
  ASSERT_TRUE(overlayOpen("ov_pausegame"));
  check("the pause question");
  cmd("tap okay");
  cmd("wait 400");

  codeUntilDone(1);
  waitFor([&] { return overlayOpen("ov_appcomplete"); }, 3000, "the completion");
  settle(1500);
  check("the completion");
  celebrate();
  check("the dashboard with an app");
  toTab("charts");
  toTab("apps");  // built again: with the launch's sales, the stats panel shows
  ASSERT_TRUE(visible("star1"));
  check("the dashboard with the week's sales");

  cmd("tap app1_delete");
  cmd("wait 400");
  ASSERT_TRUE(overlayOpen("ov_confirmdelete"));
  check("the delete question");
  cmd("tap cancel");
  cmd("wait 600");

  toTab("charts");
  check("the charts");
  toTab("shop");
  check("the shop");
  cmd("tap item2_buy");
  cmd("wait 400");
  ASSERT_TRUE(overlayOpen("ov_confirmbuy"));
  check("the purchase question");
  cmd("tap cancel");
  cmd("wait 600");

  cmd("tap header");
  cmd("wait 3500");
  ASSERT_EQ(sceneName(), "m_title");
  cmd("key back");
  cmd("wait 400");
  check("the quit question");
  cmd("tap cancel");
  cmd("wait 600");
  cmd("tap options");
  cmd("wait 600");
  check("the options");
  cmd("tap back");
  cmd("wait 3500");
  cmd("tap trash");
  cmd("wait 600");
  check("the credits");
}

INSTANTIATE_TEST_SUITE_P(Phones, TouchTargets,
                         ::testing::Values(Phone{640, 1136, 2}, Phone{780, 1688, 2}, Phone{1170, 2532, 3}),
                         [](const auto& info) {
                           return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
