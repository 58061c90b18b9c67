/*
 * Draws the parts common to the wizard's screens and supplies their ways back. It keeps no state:
 * figures come from player, and the objects go into the group the caller passes. A step calls
 * buildFrame() first, because its background and shade fill the whole screen and the step's own
 * elements belong on top. Missing art is tolerated, leaving out just that picture or arrow.
 */
#include "making/wizard_kit.h"

#include "core/keyhandler.h"
#include "core/levels.h"
#include "core/state.h"
#include "core/ui.h"

namespace wizard {

namespace {

// The kind is checked before each cast, and null comes back for a null object or another kind. The
// pointer leads into the object itself, so fetch it again after a delay instead of keeping it.
display::Color* fillOf(display::Object* o) {
  if (!o) return nullptr;
  if (o->kind() == display::Kind::Rect) return &static_cast<display::Rect*>(o)->fill;
  if (o->kind() == display::Kind::Image) return &static_cast<display::Image*>(o)->fill;
  if (o->kind() == display::Kind::Text) return &static_cast<display::Text*>(o)->fill;
  return nullptr;
}

}  // namespace

void buildFrame(display::Group* parent, int step) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  ui::background(parent);
  // The steps write in white and yellow: a dark shade of the theme over the pale room
  // background keeps them readable (in the pale palettes too, hence darkened as words need).
  display::Rect* shade = display::newRect(parent, w / 2, h / 2, w, h);
  Color ground = p.gray4;
  ground.a = 0.92;
  shade->fill = ui::bandColour(ground);

  // goffsetY makes the bar taller at the top, and the contents are centred in the lower 32. With
  // an offset of 20 the bar is 52 high and its middle line lies at 36.
  double barH = 32 + goffsetY, cy = goffsetY + 16;
  display::Rect* bar = display::newRect(parent, w / 2, barH / 2, w, barH);
  bar->fill = ui::bandColour(p.gray1);
  if (display::Image* coin = display::newImage(parent, "art/icon_coin.png")) {
    coin->x = 14;
    coin->y = cy;
  }
  ui::text(parent, addCommas(static_cast<double>(player.money)), 28, cy, 14, p.textyellow,
           display::Align::Left)
      ->id = "wiz_money";
  if (display::Image* bolt = display::newImage(parent, "art/icon_energy.png")) {
    bolt->x = w - 14;
    bolt->y = cy;
  }
  ui::text(parent, addCommas(static_cast<double>(player.energy)), w - 28, cy, 14, p.textwhite,
           display::Align::Right)
      ->id = "wiz_energy";
  ui::text(parent, std::to_string(player.level), w / 2, cy - 7, 12, p.textwhite)->id = "wiz_level";
  ui::text(parent, std::to_string(player.startxp) + "/" + std::to_string(player.nextxp), w / 2, cy + 7, 10,
           p.textcyan)
      ->id = "wiz_xp";

  // The dots sit 22 apart around the centre: 138, 160 and 182 on a width of 320. A step outside 1
  // to 3 fills none of them.
  for (int i = 1; i <= 3; ++i) {
    display::Rect* dot = display::newRoundedRect(parent, w / 2 + (i - 2) * 22, barH + 16, 12, 12, 6);
    dot->strokeWidth = 2;
    dot->stroke = ui::colour(p.white);
    dot->fill = i == step ? ui::colour(p.white) : display::Color{1, 1, 1, 0};
    dot->id = "dot" + std::to_string(i) + (i == step ? "_filled" : "");
  }
}

void bottomButtons(display::Group* parent, const ButtonSpec& left, const ButtonSpec& right) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight(), bh = 48;
  const ButtonSpec* specs[2] = {&left, &right};
  const Color* fills[2] = {&p.halfred, &p.halfgreen};
  for (int i = 0; i < 2; ++i) {
    // On a 320 by 480 screen the buttons are 160 wide, centred at x = 80 and 240 and y = 456. The
    // rectangle takes the touch, so a button whose icon can't be loaded still works.
    display::Rect* b = display::newRect(parent, w / 4 + i * w / 2, h - bh / 2, w / 2, bh);
    b->fill = ui::colour(*fills[i]);
    b->id = specs[i]->id;
    if (display::Image* icon = display::newImageRect(parent, specs[i]->icon, 32, 32)) {
      icon->x = b->x;
      icon->y = b->y;
      if (specs[i]->mirrored) icon->xScale = -1;
    }
    ui::makeButton(b, {.onRelease = specs[i]->onRelease});
  }
}

// The lambda owns copies of the step name, slot and test, as it outlives this call. stay is asked
// at each press, not when the button is made, so it sees the current state. An empty stay means
// the player may leave.
ButtonSpec backButton(const std::string& previous, int slot, std::function<bool()> stay) {
  return {.id = "back",
          .icon = "art/icon_next.png",
          .mirrored = true,
          .onRelease = [previous, slot, stay = std::move(stay)] {
            if (stay && stay()) return;
            scene::gotoScene(previous, {.effect = scene::Effect::FromLeft,
                                        .time = 200,
                                        .params = scene::Params().set("appID", slot)});
          }};
}

// A null object, such as art that failed to load, is skipped. The timer holds a weak handle
// because the object may be removed within the 500 ms. The colour from before is not remembered.
void flashRed(scene::Scene& owner, display::Object* object) {
  display::Color* f = fillOf(object);
  if (!f) return;
  *f = ui::colour(ui::palette().red);
  display::Weak<display::Object> weak(object);
  owner.after(500, [weak] {
    if (display::Color* back = fillOf(weak.get())) *back = ui::colour(ui::palette().white);
  });
}

std::string defaultIconArt() {
  return whichPlatform == Platform::android ? "art/na_btnicon_android.png" : "art/na_btnicon.png";
}

// Returns null when the art is missing, so a caller that uses the result must check it.
display::Image* arrowButton(display::Group* parent, const std::string& id, double x, double y, bool left,
                            std::function<void()> onRelease) {
  display::Image* a = display::newImageRect(parent, "art/icon_continue.png", 40, 40);
  if (!a) return nullptr;
  a->x = x;
  a->y = y;
  if (left) a->xScale = -1;
  a->id = id;
  ui::makeButton(a, {.onRelease = std::move(onRelease), .lit = display::Color{1, 1, 1, 0.6}});
  return a;
}

// curappID is read when the key is pressed, not at registration, so one registration serves
// whichever app is in hand. The on-screen back button instead keeps the slot it was built with.
void backKeyToStep(const std::string& step, const std::string& previous) {
  answerBackKey(step,
                [previous] { backkey::goBack(previous, scene::Params().set("appID", player.curappID)); });
}

}  // namespace wizard
