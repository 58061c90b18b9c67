/*
 * Lays out the credits from a table, top to bottom, with a running y that each part moves down.
 * The full-size rectangle behind the text is the button that leads to the title, and the back key
 * goes to the same place. A half-size copy of the title room is added last, at the bottom of the
 * page.
 */
#include "frontend/m_credits.h"

#include <memory>

#include "core/keyhandler.h"
#include "core/state.h"
#include "core/ui.h"
#include "frontend/title_room.h"
#include "platform/scene.h"

namespace {

// Who made the game. The addresses are plain text: nothing opens when they are tapped.
struct CreditBlock {
  const char* heading;
  // Lines are filled from the front and the rest are nullptr. Counting stops at the first nullptr,
  // so text placed after one would not be shown.
  const char* lines[3];
  int links;  // how many of the last lines are web addresses
};

// A block takes up to three lines. The headings and lines get their test ids from their position,
// so a change of order here changes those ids.
constexpr CreditBlock kCredits[] = {
    {"DEVELOPED BY", {"Ovrelund Studio", "www.ovrelund.example", nullptr}, 1},
    {"IN PARTNERSHIP WITH", {"Hollowbrook Games", nullptr, nullptr}, 0},
    {"MUSIC BY", {"Tamsin Lark", "tamsinlark.example", nullptr}, 1},
    {"THANKS TO", {"The Ovrelund test crew", "The makers of our little engine", nullptr}, 0},
};

class CreditsScene : public BackKeyScene {
 public:
  void create(const scene::Params&) override;
};

void CreditsScene::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  double cx = w / 2;

  // The whole page is the back button.
  display::Rect* page = display::newRect(view(), cx, h / 2, w, h);
  // Created first, so the texts and pictures that follow are drawn on top of it.
  page->fill = ui::colour(p.white);
  page->id = "page";
  ui::makeButton(page, {.onRelease =
                            [] {
                              // The title slides in from the left.
                              scene::gotoScene(
                                  "m_title", {.effect = scene::Effect::FromLeft, .time = 200, .params = {}});
                            },
                        .lit = ui::colour(p.white)});

  // goffsetY moves the whole column down together, since every later height is reckoned from this
  // one.
  double y = 22 + goffsetY;
  if (display::Image* top = display::newImage(view(), "art/title_app.png")) {
    top->x = cx;
    top->y = y;
    top->xScale = top->yScale = 0.5;
    // Added only when the upper picture exists; without it the lower one moves up into its place.
    y += 30;
  }
  if (display::Image* bottom = display::newImage(view(), "art/title_ovrelund.png")) {
    bottom->x = cx;
    bottom->y = y;
    bottom->xScale = bottom->yScale = 0.5;
  }
  y += 32;
  const double line = 16;
  display::Text* version = ui::text(view(), "VERSION " + constants.vernum, cx, y, 12, p.halfblack);
  version->id = "version";
  y += line * 2;
  int b = 0;
  for (const CreditBlock& block : kCredits) {
    ++b;
    display::Text* head = ui::text(view(), block.heading, cx, y, 12, p.halfblack);
    head->id = "heading" + std::to_string(b);
    int count = 0;
    while (count < 3 && block.lines[count]) ++count;
    for (int i = 0; i < count; ++i) {
      y += line;
      bool link = i >= count - block.links;
      display::Text* t = ui::text(view(), block.lines[i], cx, y, 13, link ? p.textblue : p.black);
      t->id = "credit" + std::to_string(b) + "_" + std::to_string(i + 1);
    }
    // Two line heights from the last line to the next heading, against one between the lines of a
    // block.
    y += line * 2;
  }
  display::Text* hint = ui::text(view(), "TAP ANYWHERE TO GO BACK", cx, y, 10, p.halfblack);
  hint->id = "hint";

  // The studio at half size, at rest, its developer typing away.
  TitleRoom room = buildTitleRoom(view(), cx, h * 0.72);
  room.group->xScale = room.group->yScale = 0.5;
  // At half scale a point at cx inside the group lands at cx / 2 + cx x 0.5 = cx, so the room
  // stays centred.
  room.group->x = cx / 2;
  // Brings the point 40 below the room's base height to the bottom edge. With h at 480 that point
  // is 385.6, or 192.8 at half size, so the group sits at 287.2.
  room.group->y = h - (h * 0.72 + 40) * 0.5;
  // The room may come without a developer figure, so it is tested before playing.
  if (room.developer) room.developer->play();
}

}  // namespace

namespace {

// The back key returns to the title.
void onBack() {
  backkey::goBack("m_title");
}

}  // namespace

void registerCredits() {
  scene::registerScene("m_credits", [] { return std::make_unique<CreditsScene>(); });
  answerBackKey("m_credits", onBack);
}
