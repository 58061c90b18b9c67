// Touch hand-off in lists, text-field edits and the content area.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine_fixture.h"
#include "platform/display.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/shared/png.h"

using InputTest = EngineTest;
using Phase = display::Touch::Phase;

TEST_F(InputTest, ADragOfMoreThanFivePointsHandsTheTouchToTheList) {
  auto* list = display::newScrollList(nullptr, 0, 40, 320, 200);
  for (int i = 0; i < 10; ++i) {
    // The list's window is 40 to 240 on the screen. The first row fills 0 to 80 of the content,
    // which is 40 to 120 on the screen, so the touch at y 80 lands in its middle.
    auto* row = display::newRect(list->content(), 160, 40 + i * 82, 300, 80);
    row->id = "row" + std::to_string(i + 1);
  }
  std::vector<std::string> seen;
  auto* button = static_cast<display::Rect*>(list->content()->child(0));
  button->addTouchListener([&](const display::Touch& t) {
    if (t.phase == Phase::Began) seen.push_back("began");
    if (t.phase == Phase::Moved && (std::abs(t.y - t.yStart) > 5 || std::abs(t.x - t.xStart) > 5)) {
      seen.push_back("handed");
      // Taking the focus sends the button a Cancelled, and the later moves and the Ended go to the
      // list. A listener that hands a touch over must therefore treat Cancelled as its end, since
      // no Ended follows.
      list->takeFocus(t);
    }
    if (t.phase == Phase::Ended) seen.push_back("ended");
    if (t.phase == Phase::Cancelled) seen.push_back("cancelled");
    return true;
  });
  engine::touch(Phase::Began, 0, 160, 80);
  engine::touch(Phase::Moved, 0, 160, 76);  // 4 points: still the button's
  EXPECT_DOUBLE_EQ(list->scrollY(), 0);
  // The finger is now 50 points from its start, so this move hands the touch over. The scroll
  // counts from here: y 30 to y 0 gives 30, and the first 50 points are not added.
  engine::touch(Phase::Moved, 0, 160, 30);
  engine::touch(Phase::Moved, 0, 160, 0);
  engine::touch(Phase::Ended, 0, 160, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"began", "handed", "cancelled"}));
  EXPECT_NEAR(list->scrollY(), 30, 1e-9);  // the list followed the finger from the hand-off

  // Scrolling stops at the ends of the content.
  list->scrollTo(-100);
  EXPECT_DOUBLE_EQ(list->scrollY(), 0);
  list->scrollTo(1e6);
  // The furthest scroll leaves the last 200 points of the content, the height of the list, in
  // view.
  EXPECT_NEAR(list->scrollY(), list->contentHeight() - 200, 1e-9);
}

TEST_F(InputTest, TextFieldReportsEachEditAndTheListenerMayRewriteIt) {
  auto* f = display::newTextField(nullptr, 160, 100, 200, 30);
  std::vector<std::string> log;
  f->setListener([&](display::TextField& field, const display::TextField::Event& e) {
    using P = display::TextField::Event::Phase;
    if (e.phase == P::Began) log.push_back("began");
    if (e.phase == P::Submitted) log.push_back("submitted:" + e.text);
    if (e.phase == P::Editing) {
      // The field already holds the new text when the listener runs, while the event carries the
      // text before the edit and what was typed.
      log.push_back("edit:" + e.oldText + "+" + e.newCharacters);
      // Setting the text from inside the listener reports no further edit. The fourth key makes
      // "abcd", logged as abc+d, and the field is cut back to "abc" with no extra entry in the
      // log.
      if (field.text().size() > 3) field.setText(field.text().substr(0, 3));  // a limit, as screens do
    }
  });
  display::setKeyboardFocus(f);
  for (const char* c : {"a", "b", "c", "d"}) f->typeCharacters(c);
  // An erase is an edit with no new characters, so the log shows "edit:abc+" and the field is left
  // with "ab".
  f->eraseCharacters(1);
  f->submit();
  EXPECT_EQ(f->text(), "ab");
  EXPECT_EQ(log, (std::vector<std::string>{"began", "edit:+a", "edit:a+b", "edit:ab+c", "edit:abc+d",
                                           "edit:abc+", "submitted:ab"}));
  // A field that is removed while it has the keyboard focus must give it up, or the focus would
  // point at an object that is gone.
  f->removeSelf();
  EXPECT_EQ(display::keyboardFocus(), nullptr);
}

TEST_F(InputTest, TypingSendsOneEditPerWholeCharacterUntilTheFieldLosesFocus) {
  auto* f = display::newTextField(nullptr, 160, 100, 200, 30);
  auto* other = display::newTextField(nullptr, 160, 200, 200, 30);
  std::vector<std::string> typed;
  f->setListener([&](display::TextField&, const display::TextField::Event& e) {
    if (e.phase != display::TextField::Event::Phase::Editing) return;
    typed.push_back(e.newCharacters);
    if (e.newCharacters == "!") display::setKeyboardFocus(other);  // as a return key would
  });
  display::setKeyboardFocus(f);
  // The characters are one, two and four bytes long, followed by a stray continuation byte that is
  // sent by itself. The "!" moves the focus to the other field, so the "zz" after it is never
  // delivered.
  engine::typeInto(*f, "a\xC3\xA9\xF0\x9F\x98\x80\x80!zz");
  EXPECT_EQ(typed, (std::vector<std::string>{"a", "\xC3\xA9", "\xF0\x9F\x98\x80", "\x80", "!"}));
  typed.clear();
  // The "!" left the focus on the other field, and it has to come back before more can be typed
  // here.
  display::setKeyboardFocus(f);
  // E2 opens a three-byte character but only two bytes are there. What is left goes out as one
  // edit.
  engine::typeInto(*f, "b\xE2\x82");  // pasted text cut mid-character
  EXPECT_EQ(typed, (std::vector<std::string>{"b", "\xE2\x82"}));
  // The listener refers to locals of this test, so the fields are removed while those still exist.
  f->removeSelf();
  other->removeSelf();
}

TEST_F(InputTest, TopmostListenerWinsAndAFalseAnswerFallsThrough) {
  std::vector<std::string> hits;
  auto* below = display::newRect(nullptr, 100, 100, 100, 100);
  // The comma records the hit and then gives the listener's answer: true takes the touch, false
  // passes it to what lies below.
  below->addTouchListener([&](const display::Touch&) { return hits.push_back("below"), true; });
  auto* above = display::newRect(nullptr, 100, 100, 50, 50);
  above->addTouchListener([&](const display::Touch&) { return hits.push_back("above"), false; });
  auto* hidden = display::newRect(nullptr, 100, 100, 50, 50);
  hidden->isVisible = false;
  hidden->addTouchListener([&](const display::Touch&) { return hits.push_back("hidden"), true; });
  // A tap is a Began and an Ended. Both visible rects are asked about the Began, but the Ended
  // goes straight to the one that took it. The hidden rect lies on top of both and is not asked.
  engine::tap(100, 100);
  EXPECT_EQ(hits, (std::vector<std::string>{"above", "below",
                                            "below"}));  // began falls through; ended goes to the taker
}

// The screen in pixels, then the content area expected in points and the pixels to a point.
struct AreaCase {
  int w, h;
  double cw, ch, scale;
};

class ContentAreaTest : public ::testing::TestWithParam<AreaCase> {};

TEST_P(ContentAreaTest, FollowsTheDisplayRule) {
  auto c = GetParam();
  auto a = engine::computeContentArea(c.w, c.h);
  EXPECT_NEAR(a.width, c.cw, 0.01);
  EXPECT_NEAR(a.height, c.ch, 0.01);
  EXPECT_NEAR(a.scale, c.scale, 0.01);
  // Whatever the screen, the content area is at least 320 x 480 points. The small allowance is for
  // rounding in the division.
  EXPECT_GE(a.width, 320 - 1e-9);
  EXPECT_GE(a.height, 480 - 1e-9);
}

// A screen of 480 x 800 cannot use a scale of 2, which would leave 240 points across, so it gets
// 1.5 and 800 / 1.5 = 533.33 points of height. One of 200 x 300 is smaller than the least area and
// its scale falls below 1: 200 / 0.625 = 320.
INSTANTIATE_TEST_SUITE_P(Screens, ContentAreaTest,
                         ::testing::Values(AreaCase{320, 480, 320, 480, 1}, AreaCase{640, 960, 320, 480, 2},
                                           AreaCase{480, 800, 320, 533.33, 1.5},
                                           AreaCase{1242, 2688, 414, 896, 3},
                                           AreaCase{1080, 1920, 360, 640, 3},
                                           // exactly 320 wide at 3: the scale is taken
                                           AreaCase{960, 1440, 320, 480, 3},
                                           AreaCase{200, 300, 320, 480, 0.625}));

// Of a picture's twins the sharpest the game ships for the scale, each the same size in points.
TEST_F(InputTest, EachContentScaleDrawsTheSharpestTwinShipped) {
  const std::string folder = ::testing::TempDir() + "ovrelund-twins";
  std::filesystem::create_directories(folder + "/art");
  // Enough RGBA bytes for the largest twin, 12 x 8 pixels. The smaller ones use the start of the
  // same buffer.
  const std::vector<unsigned char> pixels(12 * 8 * 4, 255);
  // The picture y has no 4x twin, so at scale 4 it has to fall back to its 2x one.
  for (auto [name, k] : std::vector<std::pair<std::string, int>>{
           {"x.png", 1}, {"x_2x.png", 2}, {"x_4x.png", 4}, {"y.png", 1}, {"y_2x.png", 2}}) {
    // Each twin has k times the pixels, so each one stands for the same 3 x 2 points.
    ASSERT_TRUE(png::writeRgba(folder + "/art/" + name, 3 * k, 2 * k, pixels.data()));
  }
  // The resource folder is shared by the whole program and is put back at the end for the tests
  // that follow.
  const std::string before = files::resourceFolder();
  files::setResourceFolder(folder);
  struct Screen {
    int w, h;
    const char *x, *y;
  };
  for (const Screen& s : {Screen{320, 480, "art/x.png", "art/y.png"},             // scale 1
                          Screen{1170, 2532, "art/x_2x.png", "art/y_2x.png"},     // 390 x 844 at 3x: scale 3
                          Screen{1290, 2796, "art/x_4x.png", "art/y_2x.png"},     // 430 x 932 at 3x: scale 4
                          Screen{1536, 2048, "art/x_4x.png", "art/y_2x.png"}}) {  // a 768 x 1024 tablet
    engine::configureDisplay(s.w, s.h);
    EXPECT_EQ(display::imageFileFor("art/x.png"), s.x) << s.w << "x" << s.h;
    EXPECT_EQ(display::imageFileFor("art/y.png"), s.y) << s.w << "x" << s.h;
    for (const char* file : {"art/x.png", "art/y.png"}) {
      display::Size size;
      ASSERT_TRUE(display::imageSize(file, display::Folder::Resources, size));
      EXPECT_EQ(size.w, 3) << file << " at " << s.w << "x" << s.h;
      EXPECT_EQ(size.h, 2) << file << " at " << s.w << "x" << s.h;
    }
  }
  files::setResourceFolder(before);
  std::filesystem::remove_all(folder);
}

TEST_F(InputTest, TheWheelScrollsTheTopmostListUnderItAndNothingElse) {
  auto* outer = display::newScrollList(nullptr, 0, 40, 320, 200);
  for (int i = 0; i < 10; ++i) display::newRect(outer->content(), 160, 40 + i * 82, 300, 80);
  // The answer tells whether a list took the wheel. This point lies in the list's window, 40 to
  // 240.
  EXPECT_TRUE(engine::scrollAt(160, 100, 120));
  EXPECT_DOUBLE_EQ(outer->scrollY(), 120);
  EXPECT_FALSE(engine::scrollAt(160, 20, 50));  // above the list
  // From 120 this would reach -380. The list stops at 0 and still counts as having taken the
  // wheel.
  EXPECT_TRUE(engine::scrollAt(160, 100, -500));
  EXPECT_DOUBLE_EQ(outer->scrollY(), 0);  // held at the top
  outer->isVisible = false;
  EXPECT_FALSE(engine::scrollAt(160, 100, 50));
}
