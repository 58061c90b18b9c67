/*
 * Supplies the building blocks of the overlays. openPanel plays the sound and draws the veil
 * before the panel, so that the panel lies on top; buttons, a dancer and bursts are then added to
 * the same parent. Everything is created at once except the bursts, which a timer adds later.
 */
#include "core/overlay_parts.h"

#include "core/ui.h"
#include "platform/motion.h"
#include "platform/random.h"

display::Rect* openPanel(display::Group* parent, const std::string& sound, double pw, double ph) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  ui::playSfx(sound);
  ui::veil(parent, ui::colour(p.halfblack));
  display::Rect* panel = display::newRoundedRect(parent, w / 2, h / 2, pw, ph, 8);
  panel->fill = ui::bandColour(p.gray2);
  return panel;
}

display::Rect* newBarButton(display::Group* parent, double x, double y, double w, double h, const Color& fill,
                            const std::string& icon, const std::string& id, std::function<void()> onRelease,
                            display::ScrollList* list) {
  display::Rect* bar = display::newRect(parent, x, y, w, h);
  bar->fill = ui::colour(fill);
  bar->id = id;
  // A missing icon leaves a plain bar that still works as a button.
  if (display::Image* ic = display::newImage(parent, icon)) {
    ic->x = x;
    ic->y = y;
  }
  ui::makeButton(bar, {.onRelease = std::move(onRelease),
                       .highlight = nullptr,
                       .lit = std::nullopt,
                       .list = list,
                       .click = true});
  return bar;
}

display::Sprite* newDancer(display::Group* parent, double x, double y) {
  struct Figure {
    const char* file;
    int w, h, frames;
    double loop;
  };
  static const Figure figures[4] = {
      {"art/sprite_jump.png", 170, 412, 8, 900},
      {"art/sprite_dance2.png", 160, 330, 15, 2000},
      {"art/sprite_dance1.png", 249, 310, 12, 700},
      {"art/sprite_dance3.png", 215, 325, 8, 900},
  };
  // The draw gives 1 to 4 and the array counts from 0, hence the 1 taken off.
  const Figure& f = figures[rnd::between(1, 4) - 1];
  display::Sprite* s = display::newSprite(parent, f.file, f.w, f.h, f.frames, f.loop);
  // Callers must expect nullptr when the sheet gives no sprite.
  if (!s) return nullptr;
  s->id = "dancer";
  // The sheets are drawn at phone-pixel size; a third of it stands beside a panel.
  s->xScale = s->yScale = 0.35;
  // Anchors the sprite at its bottom edge, so y is where the feet stand whatever the figure's
  // height.
  s->anchorY = 1;
  s->x = x;
  s->y = y;
  s->play();
  return s;
}

void burstsOver(display::Group* parent, const display::Bounds& area, const void* owner) {
  // The timer can still fire after the group is gone, so it holds a weak reference and looks the
  // group up on each tick.
  display::Weak<display::Group> home(parent);
  timers::start(
      200,
      [home, area](int) {
        display::Group* g = home.get();
        if (!g) return;
        double cx = area.xMin + rnd::unit() * area.width(), cy = area.yMin + rnd::unit() * area.height();
        double lx, ly;
        // The area is in content coordinates but the burst is placed inside the group, which may
        // be moved or scaled.
        g->contentToLocal(cx, cy, lx, ly);
        ui::burst(g, lx, ly);
      },
      5, owner);
}
