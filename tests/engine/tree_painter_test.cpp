// The one walk of the display tree both drawing backends use, seen through a painter that writes
// down what it is asked to draw: what is hidden stays undrawn, alpha and tint pass down, clips
// pair up, sprites, texts, fields and particles are laid out as the screens expect.
#include "platform/shared/tree_painter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/display.h"

namespace {

using pictures::Affine;

// Turns each drawing call of the tree walk into a line of text, so a test can build a small tree,
// draw it and compare the lines and their order. The walk itself is TreePainter's paint; the
// overrides here only record, and answer its questions about line size, particle size and clip
// visibility with values the tests choose. Drawing starts from an identity transform, so the
// recorded numbers are in the units of the object handed to draw. The last test needs no painter:
// it checks how changed areas become pixel rectangles.
class RecordingPainter : public pictures::TreePainter {
 public:
  // Grows over successive draws; a test that draws again clears it first.
  std::vector<std::string> calls;
  // The answer pushClip gives: false plays a clip with nothing of it in sight.
  bool clipShows = true;
  double lineWidth = 50, lineHeight = 10;

  void draw(display::Object* o) { paint(o, Affine{}); }
  using TreePainter::setOnly;

 private:
  // Writes only the transform's translation, then the box's corner and size. A scale or rotation
  // in the matrix would not show in the recorded line.
  static std::string at(const Affine& m, const Box& b) {
    std::ostringstream s;
    s << m.tx << "," << m.ty << " " << b.x0 << "," << b.y0 << " " << b.w << "x" << b.h;
    return s.str();
  }
  static std::string colour(const display::Color& c) {
    std::ostringstream s;
    s << c.r << "," << c.g << "," << c.b << "," << c.a;
    return s.str();
  }
  void picture(const std::string& path, const std::string&, const Affine& m, const Box& box,
               const display::Color& c) override {
    calls.push_back("picture " + path + " " + at(m, box) + " " + colour(c));
  }
  void sheetFrame(const std::string& file, const Art&, const std::string&, int index, double frameW,
                  double frameH, const Affine& m, const Box& box, const display::Color&) override {
    std::ostringstream s;
    s << "frame " << file << " " << index << " " << frameW << "x" << frameH << " " << at(m, box);
    calls.push_back(s.str());
  }
  void rect(const Affine& m, const Box& box, double, const display::Color& fill, double,
            const display::Color&) override {
    calls.push_back("rect " + at(m, box) + " " + colour(fill));
  }
  // A line that isn't empty measures lineWidth whatever its text, font or size, so a test sets the
  // width that decides wrapping and scrolling without depending on a real font.
  display::Size lineSize(const std::string& text, const std::string&, double, display::Align) override {
    return {text.empty() ? 0 : lineWidth, lineHeight};
  }
  void text(const TextRun& run, const Affine& m, const display::Color&) override {
    std::ostringstream s;
    s << "text " << run.text << " wrap " << run.wrap << " at " << run.x0 << "," << run.y0 << " " << m.tx;
    calls.push_back(s.str());
  }
  // The result tells the walk whether to draw what is inside; popClip is expected after either
  // answer.
  bool pushClip(const Affine& m, const Box& box) override {
    calls.push_back("clip " + at(m, box));
    return clipShows;
  }
  void popClip() override { calls.push_back("unclip"); }
  void capture(int id, const Affine&, const Box&, const display::Color& c) override {
    calls.push_back("capture " + std::to_string(id) + " " + colour(c));
  }
  // The picture size that particle scales multiply: at scale 2 a particle is 8x4, recorded as
  // halves, 4x2.
  display::Size particleSize(const std::string&) override { return {4, 2}; }
  void particles(const std::string&, bool, const std::vector<Particle>& all, const Affine&) override {
    std::ostringstream s;
    s << "particles";
    for (const Particle& p : all) s << " " << p.halfW << "x" << p.halfH << "@" << p.color.a;
    calls.push_back(s.str());
  }
  // Recorded apart from the drawing, since it reports where the field is rather than painting
  // anything.
  void focusedField(const Affine& m, const Box& box) override { calls.push_back("focus " + at(m, box)); }
};

class TreePainterTest : public EngineTest {
 protected:
  // The parent takes ownership, and the returned pointer is only for setting up the object and
  // drawing it.
  template <class T>
  T* add(display::Group& parent) {
    return parent.insert(std::make_unique<T>());
  }
  display::Group root_;
  RecordingPainter painter_;
};

TEST_F(TreePainterTest, HiddenThingsStayUndrawnAndAlphaTintAndPlacePassDown) {
  root_.x = 10;
  root_.alpha = 0.5;
  root_.tint = {1, 0.5, 1, 1};
  auto* shown = add<display::Rect>(root_);
  shown->setSize(4, 2);
  shown->x = 5;
  shown->alpha = 2;  // more than opaque counts as opaque
  add<display::Rect>(root_)->isVisible = false;
  add<display::Rect>(root_)->alpha = 0;
  auto* hiddenGroup = add<display::Group>(root_);
  hiddenGroup->isVisible = false;
  add<display::Rect>(*hiddenGroup);
  add<display::Capture>(root_)->textureId = 7;
  painter_.draw(&root_);
  // The rect stands at 10 + 5 = 15, with its box centred on that point. Its alpha of 2 counts as 1
  // and is multiplied by the root's 0.5; the tint's green of 0.5 reaches both the rect and the
  // capture.
  EXPECT_EQ(painter_.calls,
            (std::vector<std::string>{"rect 15,0 -2,-1 4x2 1,0.5,1,0.5", "capture 7 1,0.5,1,0.5"}));
}

TEST_F(TreePainterTest, AListIsClippedToItsBoxAndEveryClipIsUndone) {
  auto* list = add<display::Group>(root_);  // stands for the list's rows inside it
  auto* scroll = add<display::ScrollList>(root_);
  scroll->setSize(30, 20);
  add<display::Rect>(*scroll)->setSize(2, 2);
  add<display::Rect>(*list)->setSize(1, 1);
  painter_.draw(&root_);
  // Call 0 is the 1x1 rect: its group went into the root before the list, and the walk follows
  // that order even though the rect itself was added last.
  ASSERT_EQ(painter_.calls.size(), 4u);
  EXPECT_EQ(painter_.calls[1], "clip 0,0 0,0 30x20");
  EXPECT_EQ(painter_.calls[2].rfind("rect ", 0), 0u);
  EXPECT_EQ(painter_.calls[3], "unclip");

  // A list scrolled wholly out of sight draws none of its rows, and still undoes its clip.
  painter_.calls.clear();
  painter_.clipShows = false;
  painter_.draw(scroll);
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"clip 0,0 0,0 30x20", "unclip"}));
}

TEST_F(TreePainterTest, ATextWrapsOnlyWhenItsBoxIsNarrowerThanItsLine) {
  auto* text = add<display::Text>(root_);
  text->setText("Rocket Run");
  double box = text->width();
  struct Case {
    double line;
    double wrap;
  } cases[] = {{box, 0}, {box + 0.4, 0}, {box + 0.6, box}};
  for (const Case& c : cases) {
    painter_.calls.clear();
    painter_.lineWidth = c.line;
    painter_.draw(text);
    ASSERT_EQ(painter_.calls.size(), 1u);
    std::ostringstream want;
    want << "text Rocket Run wrap " << c.wrap;
    EXPECT_EQ(painter_.calls[0].rfind(want.str(), 0), 0u) << painter_.calls[0];
  }
  // An empty text makes no call at all, not a call with an empty string.
  text->setText("");
  painter_.calls.clear();
  painter_.draw(text);
  EXPECT_TRUE(painter_.calls.empty());
}

TEST_F(TreePainterTest, AFocusedFieldKeepsTheEndOfLongTextInSightWithTheCaretAfterIt) {
  auto* field = add<display::TextField>(root_);
  field->setSize(100, 20);
  field->setText("a name far longer than the box");
  // The line is wider than the 100 wide box, which spans -50 to 50 with 4 of padding on each side.
  // Unfocused it starts at -46; focused it must end at 46, so it starts at 46 - 150 = -104 and the
  // clip hides the front.
  painter_.lineWidth = 150;
  // Unfocused: the start shows, from the padding; no caret, no box for the page's input.
  painter_.draw(field);
  EXPECT_EQ(painter_.calls,
            (std::vector<std::string>{"clip 0,0 -50,-10 100x20",
                                      "text a name far longer than the box wrap 0 at -46,-5 0", "unclip"}));
  display::setKeyboardFocus(field);
  painter_.calls.clear();
  painter_.draw(field);
  ASSERT_EQ(painter_.calls.size(), 5u);
  EXPECT_EQ(painter_.calls[0], "focus 0,0 -50,-10 100x20");
  EXPECT_EQ(painter_.calls[2], "text a name far longer than the box wrap 0 at -104,-5 0");
  EXPECT_EQ(painter_.calls[3].rfind("rect 46,0 ", 0), 0u) << painter_.calls[3];  // the caret, after the text
  painter_.setCaretShown(false);
  painter_.calls.clear();
  painter_.draw(field);
  // Only the caret's rect is gone; focus, clip, text and unclip remain.
  EXPECT_EQ(painter_.calls.size(), 4u);
  // Focus is set for the display as a whole, not within this tree, so it is cleared before the
  // field goes away with root_.
  display::setKeyboardFocus(nullptr);
}

TEST_F(TreePainterTest, AnEmptyFieldsCaretStandsBeforeItsPlaceholderWhateverTheAlignment) {
  for (auto align : {display::Align::Left, display::Align::Center, display::Align::Right}) {
    auto* field = add<display::TextField>(root_);
    field->setSize(100, 20);
    field->placeholder = "Developer Name";
    field->align = align;
    display::setKeyboardFocus(field);
    painter_.calls.clear();
    painter_.draw(field);
    ASSERT_EQ(painter_.calls.size(), 5u);  // focus, clip, placeholder, caret, unclip
    double textX = 0, caretX = 0, caretLeft = 0, caretW = 0, ignored = 0;
    // Reads the positions back out of the recorded lines. The caret's left edge is its translation
    // plus its box's x0, and adding its width gives the right edge, which may touch the
    // placeholder but not cover it.
    ASSERT_EQ(std::sscanf(painter_.calls[2].c_str(), "text Developer Name wrap 0 at %lf,", &textX), 1);
    ASSERT_EQ(std::sscanf(painter_.calls[3].c_str(), "rect %lf,%lf %lf,%lf %lfx", &caretX, &ignored,
                          &caretLeft, &ignored, &caretW),
              5)
        << painter_.calls[3];
    EXPECT_LE(caretX + caretLeft + caretW, textX) << static_cast<int>(align);
    EXPECT_GE(caretX + caretLeft, -50) << static_cast<int>(align);  // still inside the box
  }
  display::setKeyboardFocus(nullptr);
}

TEST_F(TreePainterTest, SpriteFramesStayInTheSheetAndDeadParticlesAreLeftOut) {
  auto* sprite = add<display::Sprite>(root_);
  sprite->file = "art/coin.png";
  sprite->frameWidth = 8;
  sprite->frameHeight = 6;
  sprite->frameCount = 4;
  sprite->setSize(8, 6);
  // Sprites count frames from 1 and the painter from 0: frame 3 is drawn as index 2, while 0 and 9
  // are held to the first and last of the four, indexes 0 and 3.
  for (int frame : {0, 3, 9}) {
    sprite->frame = frame;
    painter_.calls.clear();
    painter_.draw(sprite);
    ASSERT_EQ(painter_.calls.size(), 1u);
    int want = frame < 1 ? 0 : frame > 4 ? 3 : frame - 1;
    EXPECT_EQ(painter_.calls[0].rfind("frame art/coin.png " + std::to_string(want) + " 8x6", 0), 0u);
  }
  // With no frame width there is nothing to cut from the sheet, so nothing is drawn.
  sprite->frameWidth = 0;
  painter_.calls.clear();
  painter_.draw(sprite);
  EXPECT_TRUE(painter_.calls.empty());

  auto* burst = add<display::Emitter>(root_);
  burst->alpha0 = 1;
  burst->alpha1 = 0;
  using P = display::Emitter::Particle;
  burst->particles = {P{0, 0, 0, 0, 0, 100, 2, 2, {}},    // new: full size, opaque
                      P{0, 0, 0, 0, 50, 100, 1, 0, {}},   // half way: half size, half faded
                      P{0, 0, 0, 0, 100, 100, 1, 1, {}},  // at its end: faded out
                      P{0, 0, 0, 0, 10, 100, 0, 0, {}}};  // no size
  painter_.calls.clear();
  painter_.draw(burst);
  // The new particle at scale 2 has halves of 4x2. The one at 50 of 100 has scale 0.5, so 1x0.5,
  // and alpha 0.5 between alpha0 and alpha1. The other two would be invisible and are not handed
  // on.
  EXPECT_EQ(painter_.calls, (std::vector<std::string>{"particles 4x2@1 1x0.5@0.5"}));
}

TEST_F(TreePainterTest, PaintingOnlyAFewAreasLeavesOutWhatLiesWhollyOutsideThem) {
  auto* near = add<display::Rect>(root_);
  near->setSize(10, 10);  // -5..5 around the origin
  auto* far = add<display::Rect>(root_);
  far->setSize(10, 10);
  far->x = 100;
  auto* field = add<display::TextField>(root_);
  field->setSize(20, 10);
  field->x = 200;
  display::setKeyboardFocus(field);
  // With the identity transform, points are pixels here. The area starts at 4,4 and the near rect
  // ends at 5,5, so a small overlap is enough to have it drawn whole.
  std::vector<pictures::PixelRect> only{{4, 4, 10, 10}};
  painter_.setOnly(&only);
  painter_.draw(&root_);
  // The near rect reaches the area; the far one and the field do not, but the page still learns
  // where the focused field is, to lay its input there.
  EXPECT_EQ(painter_.calls,
            (std::vector<std::string>{"rect 0,0 -5,-5 10x10 1,1,1,1", "focus 200,0 -10,-5 20x10"}));
  // The painter was given a pointer to a local, so it is reset before that local goes.
  painter_.setOnly(nullptr);
  display::setKeyboardFocus(nullptr);
}

// Traces the first case: at scale 2 the left edge 10.2 becomes 20.4, rounds down to 20 and moves
// out to 18; the right edge 30.1 becomes 60.2, rounds up to 61 and moves out to 63, giving a width
// of 45.
TEST(RepaintRects, AreasBecomeFewWholePixelRectanglesInsideThePicture) {
  using pictures::PixelRect;
  auto rects = [](std::vector<display::Bounds> areas) {
    std::vector<std::string> out;
    for (const PixelRect& r : pictures::repaintRects(areas, Affine::scale(2), 640, 960)) {
      out.push_back(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                    std::to_string(r.h));
    }
    return out;
  };
  using V = std::vector<std::string>;
  // Rounded out to whole pixels, two more around, cut to the picture.
  EXPECT_EQ(rects({{10.2, 20.7, 30.1, 40}}), (V{"18,39 45x43"}));
  EXPECT_EQ(rects({{-50, -50, 5, 5}}), (V{"0,0 12x12"}));
  // Its left edge lands at pixel 800, beyond the 640 wide picture, so no rectangle is left, not
  // even an empty one.
  EXPECT_EQ(rects({{400, 10, 500, 20}}), (V{}));
  // A text's open band is the picture's width.
  EXPECT_EQ(rects({{-1e6, 100, 1e6, 110}}), (V{"0,198 640x24"}));
  // Near ones are joined, far ones kept apart.
  EXPECT_EQ(rects({{10, 10, 20, 20}, {24, 10, 30, 20}, {200, 400, 210, 410}}),
            (V{"18,18 44x24", "398,798 24x24"}));
  // Many far apart become the one around them all.
  std::vector<display::Bounds> scattered;
  // The last square ends at 287,382 in points, so at 574,764 in pixels; the margin of two gives
  // 576x766.
  for (int i = 0; i < 20; ++i) scattered.push_back({i * 15.0, i * 20.0, i * 15.0 + 2, i * 20.0 + 2});
  EXPECT_EQ(rects(scattered), (V{"0,0 576x766"}));
  // The area covers 502 of 960 rows at full width, so just over half the picture already counts as
  // nearly whole.
  EXPECT_TRUE(pictures::nearlyWhole(pictures::repaintRects({{0, 0, 320, 250}}, Affine::scale(2), 640, 960),
                                    640, 960));
}

}  // namespace
