/*
 * Places the pieces of an overlay around a band centred on the content height. buildBand comes
 * first, because it lays the backdrop and returns the top edge that bandButton needs;
 * clappingFigure works out the band's bottom for itself. The figure and the app icon can come back
 * null, so callers have to check them.
 */
#include "making/celebration.h"

#include "core/ui.h"
#include "making/wizard_kit.h"

namespace celebration {

double buildBand(display::Group* parent) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  ui::veil(parent, ui::colour(p.halfblack));
  double top = h / 2 - kBandHeight / 2;
  display::Rect* band = display::newRect(parent, w / 2, h / 2, w, kBandHeight);
  band->fill = ui::bandColour(p.gray3);
  band->id = "band";
  return top;
}

display::Sprite* clappingFigure(display::Group* parent) {
  double h = display::contentHeight();
  display::Sprite* s = display::newSprite(parent, "art/sprite_clap.png", 137, 320, 4, 300);
  if (!s) return nullptr;
  s->xScale = s->yScale = 0.6;
  s->x = 137 * 0.6 / 2 - 10;
  // Scaled, the figure is 192 high, so its centre goes 96 above the band's lower edge and its feet
  // rest on that edge.
  s->y = h / 2 + kBandHeight / 2 - 320 * 0.6 / 2;
  s->id = "clap";
  s->play();
  return s;
}

display::Image* appIcon(display::Group* parent, const std::string& appicon, double x, double y,
                        double scale) {
  display::Image* i = nullptr;
  if (!appicon.empty()) i = display::newImageRect(parent, appicon, 90, 90, display::Folder::Documents);
  // Reached both when the app has no custom icon and when its file gives no image.
  if (!i) i = display::newImageRect(parent, wizard::defaultIconArt(), 90, 90);
  if (!i) return nullptr;
  i->x = x;
  i->y = y;
  i->xScale = i->yScale = scale;
  return i;
}

display::Rect* bandButton(display::Group* parent, double bandTop, const std::string& id,
                          const std::string& icon, std::function<void()> onRelease) {
  const Palette& p = ui::palette();
  double w = display::contentWidth();
  // The centre lies 278 below the band's top, so the 44-high button fills 256 to 300, flush with
  // the bottom.
  display::Rect* b = display::newRect(parent, w / 2, bandTop + kBandHeight - 22, w, 44);
  b->fill = ui::colour(p.green);
  b->id = id;
  if (display::Image* i = display::newImageRect(parent, icon, 32, 32)) {
    i->x = b->x;
    i->y = b->y;
  }
  ui::makeButton(b, {.onRelease = std::move(onRelease)});
  return b;
}

}  // namespace celebration
