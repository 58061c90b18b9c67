/*
 * Asks the player to confirm one shop row, described wholly by the scene parameters, and passes
 * the answer to the scene below. A button only records the choice and starts the slide out; the
 * shop hears of it in hide, once the overlay has gone. Every way of closing therefore ends in one
 * report, and closing without an answer counts as cancelling.
 */
#include "progression/ov_confirmbuy.h"

#include <memory>
#include <string>

#include "core/catalogue.h"
#include "core/shop_hooks.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/scene.h"

namespace {

class ConfirmBuyOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override;
  void hide(scene::Phase phase) override;

 private:
  void answer(bool ok);
  // False until the okay button is tapped, so any other way out reports a cancellation.
  bool confirmed_ = false;
  bool answered_ = false;
  display::Weak<display::Object> backdrop_;  // the shop's blurred copy under this overlay
};

void ConfirmBuyOverlay::create(const scene::Params& params) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  // A number that names no kind asks as a purchase does.
  const ItemType kind = itemTypeOf(params.number("itemtype")).value_or(ItemType::Upgrade);
  const bool offer = itemRules(kind).offer;
  // Remembered so that hide can tell this copy from one laid later; the reference is weak and does
  // not keep the copy alive.
  backdrop_ = player.capture.get();
  ui::playSfx("sfx_slide");
  ui::veil(view(), ui::colour(p.halfblack));

  // The band is centred: on a height of 480 it runs from 140 to 340, and the buttons fill its
  // lowest 48, centred at 316.
  const double bandH = 200, top = h / 2 - bandH / 2, btnH = 48;
  display::Rect* band = display::newRect(view(), w / 2, h / 2, w, bandH);
  band->fill = ui::bandColour(p.gray2);
  band->id = "band";

  std::string title = params.text("title1");
  if (!offer) title += " " + params.text("title2");
  ui::text(view(), offer ? "Would you like to" : "Would you like to purchase", w / 2, top + 20, 15,
           p.textwhite)
      ->id = "line1";
  display::Text* second = ui::text(view(), title + "?", w / 2, top + 42, 15, p.textwhite);
  second->id = "line2";
  second->setWrapWidth(w - 20);
  ui::text(view(), params.text("caption"), w / 2, top + 68, 12, p.textyellow)->id = "caption";
  ui::text(view(), params.text("caption2"), w / 2, top + 84, 12, p.textyellow)->id = "caption2";

  // Plain numbers here, both always shown, 0 included.
  auto number = [](double n) { return std::to_string(static_cast<long long>(n)); };
  std::string price = number(params.number("price"));
  std::string energy = number(params.number("energy"));
  if (offer) energy = "+" + energy;
  double fy = top + 112;
  if (display::Image* coin = display::newImageRect(view(), "art/icon_coin.png", 18, 18)) {
    coin->x = w / 2 - 70;
    coin->y = fy;
    coin->id = "coin_icon";
  }
  ui::text(view(), price, w / 2 - 56, fy, 15, p.textyellow, display::Align::Left)->id = "price";
  if (display::Image* en = display::newImageRect(view(), "art/icon_energy.png", 18, 18)) {
    en->x = w / 2 + 20;
    en->y = fy;
    en->id = "energy_icon";
  }
  ui::text(view(), energy, w / 2 + 34, fy, 15, p.textgreen, display::Align::Left)->id = "energy";

  struct Btn {
    const char* id;
    const char* icon;
    const Color& fill;
    double x;
    bool ok;
  };
  const Btn buttons[2] = {{"cancel", "art/icon_cancel.png", p.red, w / 4, false},
                          {"okay", "art/icon_okay.png", p.green, 3 * w / 4, true}};
  double by = top + bandH - btnH / 2;
  // Each button takes half the width: on 320, cancel spans 0 to 160 and okay 160 to 320.
  for (const Btn& b : buttons) {
    display::Rect* r = display::newRect(view(), b.x, by, w / 2, btnH);
    r->fill = ui::colour(b.fill);
    r->id = b.id;
    if (display::Image* icon = display::newImage(view(), b.icon)) {
      icon->x = b.x;
      icon->y = by;
    }
    // Copied out because `buttons` is gone by the time a tap arrives.
    bool ok = b.ok;
    ui::makeButton(r, {.onRelease = [this, ok] { answer(ok); }});
  }
}

// The first tap decides; another during the 200 ms slide changes nothing.
void ConfirmBuyOverlay::answer(bool ok) {
  if (answered_) return;
  answered_ = true;
  confirmed_ = ok;
  ui::removeBackdrop();
  keyconfirmBuy = false;
  scene::hideOverlay(scene::Effect::SlideDown, 200);
}

void ConfirmBuyOverlay::hide(scene::Phase phase) {
  if (phase != scene::Phase::Did) return;
  // However the overlay went (the back key, or another overlay or screen taking its place), the
  // shop must not go on waiting with the flag set and our blurred copy lying over it. A copy
  // laid since belongs to whoever laid it.
  keyconfirmBuy = false;
  // The first test matters: with our copy already removed both pointers could be null and compare
  // equal.
  if (backdrop_ && player.capture.get() == backdrop_.get()) ui::removeBackdrop();
  // Null when the scene below takes no purchases, and then there is nobody to tell.
  auto* shop = dynamic_cast<ShopHooks*>(below());
  if (!shop) return;
  if (confirmed_) {
    shop->purchaseItem();
  } else {
    shop->purchaseCancelled();
  }
}

}  // namespace

void registerConfirmBuy() {
  scene::registerScene("ov_confirmbuy", [] { return std::make_unique<ConfirmBuyOverlay>(); });
}
