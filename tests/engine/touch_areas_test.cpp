// Touch areas: a control smaller than a finger answers over 44 CSS pixels, shares the room with
// a neighbour halfway, grows over what it lies on and never outside its list or the screen.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/display.h"
#include "platform/engine/runtime.h"

namespace {

using Phase = display::Touch::Phase;

class TouchAreas : public EngineTest {
 protected:
  void TearDown() override {
    engine::setPixelRatio(2);
    engine::configureDisplay(640, 960);
    EngineTest::TearDown();
  }

  // A control that notes the touches it begins.
  display::Rect* control(display::Group* parent, const std::string& id, double x, double y, double w,
                         double h) {
    display::Rect* r = display::newRect(parent, x, y, w, h);
    r->id = id;
    r->addTouchListener([this, id](const display::Touch& t) {
      if (t.phase == Phase::Began) touched.push_back(id);
      return true;
    });
    return r;
  }

  // Who a touch at (x, y) reaches.
  std::string at(double x, double y) {
    touched.clear();
    engine::touch(Phase::Began, 0, x, y);
    engine::touch(Phase::Ended, 0, x, y);
    return touched.empty() ? "" : touched.front();
  }

  display::Bounds areaOf(const std::string& id) {
    for (const auto& a : engine::touchAreas())
      if (a.object->id == id) return a.area;
    ADD_FAILURE() << "no touch area for " << id;
    return {};
  }

  std::vector<std::string> touched;
};

void expectBounds(const display::Bounds& b, double x1, double y1, double x2, double y2) {
  EXPECT_NEAR(b.xMin, x1, 1e-9);
  EXPECT_NEAR(b.yMin, y1, 1e-9);
  EXPECT_NEAR(b.xMax, x2, 1e-9);
  EXPECT_NEAR(b.yMax, y2, 1e-9);
}

// 44 CSS pixels in points: the content scale over the page's pixel ratio.
TEST_F(TouchAreas, TheSmallestAreaIs44CssPixelsOnEveryScreen) {
  struct Case {
    int w, h;
    double ratio, points;
  } cases[] = {
      {640, 1136, 2, 44},         // 320 x 568 CSS at 2: one point a CSS pixel
      {780, 1688, 2, 44},         // 390 x 844 at 2
      {1170, 2532, 3, 44},        // 390 x 844 at 3
      {840, 1491, 2.625, 57.75},  // 320 CSS wide at 2.625: scale 2, a point is 0.76 CSS pixels
      {390, 844, 1, 44 * 320.0 / 390},
      {640, 960, 1, 22},  // the window: two of its pixels a point
  };
  for (const Case& c : cases) {
    engine::configureDisplay(c.w, c.h);
    engine::setPixelRatio(c.ratio);
    EXPECT_NEAR(engine::minTouchPoints(), c.points, 1e-9) << c.w << "x" << c.h << " at " << c.ratio;
  }
}

TEST_F(TouchAreas, ASmallControlAnswersAroundItselfAndNothingIsDrawnLarger) {
  display::Rect* dot = control(nullptr, "dot", 160, 240, 20, 10);
  expectBounds(areaOf("dot"), 138, 218, 182, 262);
  EXPECT_DOUBLE_EQ(dot->contentBounds().width(), 20);
  EXPECT_EQ(at(181, 261), "dot");
  EXPECT_EQ(at(183, 240), "");
  // A control still popping in from nothing answers nowhere yet but where it is.
  dot->xScale = dot->yScale = 0.01;
  EXPECT_EQ(at(165, 240), "");
}

// Two controls 10 points apart split the room between them halfway; each makes up on its free
// side what the neighbour leaves it.
TEST_F(TouchAreas, NeighboursShareTheRoomHalfway) {
  control(nullptr, "left", 100, 240, 20, 20);   // 90..110
  control(nullptr, "right", 130, 240, 20, 20);  // 120..140
  expectBounds(areaOf("left"), 71, 218, 115, 262);
  expectBounds(areaOf("right"), 115, 218, 159, 262);
  EXPECT_EQ(at(114.9, 240), "left");
  EXPECT_EQ(at(115.1, 240), "right");
  EXPECT_EQ(at(72, 240), "left");

  // Touching rows cannot grow into each other at all.
  control(nullptr, "row1", 160, 400, 200, 30);
  control(nullptr, "row2", 160, 430, 200, 30);
  display::Bounds row1 = areaOf("row1"), row2 = areaOf("row2");
  EXPECT_DOUBLE_EQ(row1.yMax, 415);
  EXPECT_DOUBLE_EQ(row2.yMin, 415);
  EXPECT_DOUBLE_EQ(row1.yMin, 371) << "what it cannot take below it takes above";
}

// A button on a panel that listens too grows over the panel; past its area the panel answers.
// A veil laid over both takes every touch, and nothing under it has an area.
TEST_F(TouchAreas, AControlGrowsOverWhatItLiesOnAndNotThroughAVeil) {
  control(nullptr, "panel", 160, 240, 300, 200);
  control(nullptr, "close", 160, 300, 30, 20);
  EXPECT_EQ(at(160, 318), "close");
  EXPECT_EQ(at(160, 330), "panel");

  display::Rect* veil = control(nullptr, "veil", 160, 240, 320, 480);
  veil->fill.a = 0;
  veil->isHitTestable = true;
  EXPECT_EQ(at(160, 300), "veil");
  ASSERT_EQ(engine::touchAreas().size(), 1u);
}

// The screen's edge and a list's edge bound an area; a list is the ground under its rows and
// a header over it grows as if it were not there.
TEST_F(TouchAreas, AreasStayOnTheScreenAndInTheirList) {
  control(nullptr, "header", 160, 16, 320, 32);
  expectBounds(areaOf("header"), 0, 0, 320, 44);

  auto* list = display::newScrollList(nullptr, 0, 60, 320, 200);
  list->addTouchListener([](const display::Touch&) { return true; });
  list->id = "list";
  control(list->content(), "row", 160, 10, 300, 20);  // at the list's top
  expectBounds(areaOf("header"), 0, 0, 320, 44);
  expectBounds(areaOf("row"), 10, 60, 310, 104);
  expectBounds(areaOf("list"), 0, 60, 320, 260);

  // Scrolled half out of the list, the row answers only inside it.
  list->content()->y = -15;
  expectBounds(areaOf("row"), 10, 60, 310, 104);
  EXPECT_EQ(at(160, 58), "");
}

}  // namespace
