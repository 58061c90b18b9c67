// Which areas of the screen the engine says changed between two pictures: every change a screen
// makes shows up as its old and new area, and nothing else does.
#include "platform/engine/damage.h"

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine_fixture.h"
#include "platform/display.h"

namespace {

using Box = std::tuple<double, double, double, double>;

// The set drops order and duplicates, so a test compares which areas came back and not how they
// were listed. A change that leaves an object where it was has equal old and new areas, and they
// count here as one box.
std::set<Box> boxes(const std::vector<display::Bounds>& areas) {
  std::set<Box> out;
  for (const auto& a : areas) out.insert({a.xMin, a.yMin, a.xMax, a.yMax});
  return out;
}

class DamageTest : public EngineTest {
 protected:
  // The base runs first, since it installs the backend and clears the engine that these objects
  // are built in. Taking the damage at the end uses up the report of their creation, so each test
  // starts from a settled picture. If that assertion fails, the test body is not run.
  void SetUp() override {
    EngineTest::SetUp();
    a = display::newRect(nullptr, 50, 50, 20, 20);  // 40..60 both ways
    group = display::newGroup(nullptr);
    b = display::newRect(group, 100, 100, 10, 10);  // 95..105
    label = display::newText(nullptr, "Hi", 200, 200, "font", 10);
    ASSERT_EQ(boxes(engine::takeDamage(true)), (std::set<Box>{{0, 0, 320, 480}}));  // the first: all
  }
  display::Rect* a = nullptr;
  display::Group* group = nullptr;
  display::Rect* b = nullptr;
  display::Text* label = nullptr;
};

// The cases build on each other and their order matters: each starts from the picture the one
// before it left. After the group moves by 10, for example, b stands at 95,105 to 105,115 in the
// later cases too.
TEST_F(DamageTest, EachChangeGivesItsOldAndNewAreaAndNothingElse) {
  const Box aBox{40, 40, 60, 60}, bBox{95, 95, 105, 105};
  struct Case {
    std::string what;
    std::function<void()> change;
    std::set<Box> areas;
  };
  // Areas are cut to the 320 x 480 screen. With a at x -100 it spans -110 to -90, so only its old
  // box is reported. The rect that arrives at 300,470 spans 280 to 320 and 450 to 490, and the
  // last 10 points are cut off.
  std::vector<Case> cases = {
      {"nothing", [] {}, {}},
      {"a moves", [&] { a->x = 80; }, {aBox, {70, 40, 90, 60}}},
      {"a moves back", [&] { a->x = 50; }, {{70, 40, 90, 60}, aBox}},
      {"a changes colour",
       [&] {
         a->fill = {1, 0, 0, 1};
       },
       {aBox}},
      {"a fades", [&] { a->alpha = 0.5; }, {aBox}},
      {"the same words again", [&] { label->setText("Hi"); }, {}},
      {"the group hides b", [&] { group->isVisible = false; }, {bBox}},
      {"and shows it", [&] { group->isVisible = true; }, {bBox}},
      {"the group moves b", [&] { group->y = 10; }, {bBox, {95, 105, 105, 115}}},
      {"b goes on top", [&] { group->toFront(); }, {{95, 105, 105, 115}}},
      {"a goes off the screen", [&] { a->x = -100; }, {aBox}},
      {"b is deleted", [&] { b->removeSelf(); }, {{95, 105, 105, 115}}},
      {"a rect arrives", [&] { display::newRect(nullptr, 300, 470, 40, 40); }, {{280, 450, 320, 480}}},
  };
  for (const Case& c : cases) {
    c.change();
    // Taking the damage also makes the present picture the one to compare with next, so it is
    // called exactly once a case.
    EXPECT_EQ(boxes(engine::takeDamage(true)), c.areas) << c.what;
  }
}

TEST_F(DamageTest, ATextsAreaReachesPastItsLineAndAWrappedOneAcrossItsBand) {
  // 10 points by the headless rule: 5.5 a letter, 12.5 a line; a quarter of the size around.
  label->setText("Hello");
  // "Hi" is 11 wide, so its old box runs from 200 - 5.5 - 2.5 = 192 to 208. "Hello" is 27.5 wide
  // and runs from 183.75 to 216.25.
  EXPECT_EQ(boxes(engine::takeDamage(true)),
            (std::set<Box>{{192, 191.25, 208, 208.75}, {183.75, 191.25, 216.25, 208.75}}));

  // A word longer than the wrap width may stand out on either side of it.
  label->setWrapWidth(40);
  // Eight letters at 5.5 are 44 points, wider than the 40 allowed, and no space offers a break.
  label->setText("Overlong");
  bool band = false;
  for (const Box& box : boxes(engine::takeDamage(true)))
    band |= std::get<0>(box) == 0 && std::get<2>(box) == 320;
  EXPECT_TRUE(band);
}

TEST_F(DamageTest, ListsClipWhatScrollsAndFieldsBlinkInTheirBox) {
  display::ScrollList* list = display::newScrollList(nullptr, 0, 300, 100, 100);
  for (int i = 0; i < 10; ++i) display::newRect(list->content(), 50, 25 + 50 * i, 100, 50);
  display::TextField* field = display::newTextField(nullptr, 160, 20, 100, 20);  // 110..210, 10..30
  // Uses up the areas of the new list, rows and field, so that what follows is due to the scroll
  // alone.
  engine::takeDamage(true);

  // The first row now stands at 230 to 280, wholly above the list's window of 300 to 400, and must
  // not be reported there.
  list->scrollTo(70);
  for (const Box& box : boxes(engine::takeDamage(true))) {
    EXPECT_GE(std::get<1>(box), 300);
    EXPECT_LE(std::get<3>(box), 400);
  }

  display::setKeyboardFocus(field);
  EXPECT_EQ(boxes(engine::takeDamage(true)), (std::set<Box>{{110, 10, 210, 30}}));
  EXPECT_EQ(boxes(engine::takeDamage(false)), (std::set<Box>{{110, 10, 210, 30}}));  // the caret blinked
  // Passing false after true counted as the blink. A second false is the same picture, so nothing
  // is reported.
  EXPECT_TRUE(engine::takeDamage(false).empty());
}

TEST_F(DamageTest, ParticlesGiveTheAreaTheyCoverAndTheirLastWhenTheyDie) {
  display::Emitter* e = display::newEmitter(nullptr, "no_such_effect.json", 160, 240);
  // The particle's place is relative to the emitter at 160,240, so at 0,0 it covers 3 points to
  // each side of that point. Moving it to x 10 shifts the box by 10.
  e->particles.push_back({0, 0, 100, 0, 0, 1000, 2, 2, {}});  // a 3-point dot at 2x: 6 points across
  EXPECT_EQ(boxes(engine::takeDamage(true)), (std::set<Box>{{157, 237, 163, 243}}));
  e->particles[0].x = 10;
  EXPECT_EQ(boxes(engine::takeDamage(true)), (std::set<Box>{{157, 237, 163, 243}, {167, 237, 173, 243}}));
  e->particles.clear();
  EXPECT_EQ(boxes(engine::takeDamage(true)), (std::set<Box>{{167, 237, 173, 243}}));
}

}  // namespace
