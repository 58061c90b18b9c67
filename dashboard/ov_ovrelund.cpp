/*
 * Fills a panel with congratulations, pictures and effects, then waits for its button to close it.
 * Two flags gate that button: active_ stays false until the timer set at the end of create()
 * fires, and closing_ lets a single tap through. No star is checked here, so whoever shows the
 * scene decides when it is due.
 */
#include "dashboard/ov_ovrelund.h"

#include "core/overlay_parts.h"
#include "core/state.h"
#include "core/ui.h"

void OvrelundOverlay::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  double pw = 300, ph = 360, top = h / 2 - ph / 2;
  display::Rect* panel = openPanel(view(), "sfx_cheer", pw, ph);
  ui::text(view(), "Congrats!!", w / 2, top + 34, 30, p.textyellow)->id = "congrats";
  ui::text(view(), "You are now an", w / 2, top + 68, 15, p.textwhite)->id = "line1";
  ui::text(view(), "Ovrelund!", w / 2, top + 88, 15, p.textwhite)->id = "line2";
  // The band takes the full content width, not the panel's 300, and shares its centre with both
  // pictures below.
  display::Rect* band = display::newRect(view(), w / 2, h / 2 + 20, w, 150);
  band->fill = ui::bandColour(p.gray1);  // the dark band
  if (display::Image* pop = display::newImageRect(view(), "art/bg_pop.png", 150, 150)) {
    pop->x = w / 2;
    pop->y = h / 2 + 20;
  }
  if (display::Image* smile = display::newImage(view(), "art/icon_smile1.png")) {
    smile->x = w / 2;
    smile->y = h / 2 + 20;
    smile->id = "smile";
  }
  ui::text(view(), "Tap below to continue", w / 2, top + ph - 64, 11, p.textyellow)->id = "hint";
  newBarButton(view(), w / 2, top + ph - 25, pw, 50, p.green, "art/icon_okay.png", "ok", [this] {
    // A tap in the first 2000 ms is dropped, not remembered, so the player has to tap again.
    if (!active_ || closing_) return;
    closing_ = true;
    ui::removeBackdrop();
    scene::hideOverlay(scene::Effect::SlideDown, 200);
  });

  display::newEmitter(ui::effectsUnderText(view()), "dollars.json", w / 2, h);
  newDancer(view(), 40, top + ph - 56);
  burstsOver(ui::effectsUnderText(view()), panel->contentBounds(), this);
  after(2000, [this] { active_ = true; });
}

void registerOvrelundOverlay() {
  scene::registerScene("ov_ovrelund", [] { return std::make_unique<OvrelundOverlay>(); });
}
