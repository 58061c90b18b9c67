/*
 * Asks the player for a review and acts on the answer. Both buttons close the overlay; agreeing
 * then brings up either the system's own prompt or the game's store page. The test that chooses
 * between the two also serves reviewCanBeLeft, with which the title screen decides whether to
 * raise the subject at all.
 */
#include "frontend/ov_askforreview.h"

#include <memory>

#include "core/keyhandler.h"
#include "core/state.h"
#include "core/ui.h"
#include "frontend/review_band.h"
#include "frontend/review_rules.h"
#include "platform/config.h"
#include "platform/scene.h"
#include "platform/storereview.h"

namespace {

// iOS from 10.3 on has the prompt in the app, where the device offers it.
bool useInAppPrompt() {
  // Evaluated left to right, so the version and the prompt are not queried on other platforms.
  return whichPlatform == Platform::ios && inAppReviewByVersion(storereview::systemVersion()) &&
         storereview::promptAvailable();
}

class AskForReviewOverlay : public scene::Scene {
 public:
  void create(const scene::Params&) override;
  void show(scene::Phase phase) override {
    if (phase == scene::Phase::Will) ui::playSfx("sfx_slide");
  }

 private:
  void okay();
  void cancel();
  // Set by the first button pressed, so a second tap while the overlay slides away does nothing.
  bool done_ = false;
};

void AskForReviewOverlay::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth();
  ReviewBand band = buildReviewBand(view());
  ui::text(view(), "Whoa, thanks! Would you", band.textX, band.top + 34, 16, p.textwhite)->id = "line1";
  ui::text(view(), "like to leave a review?", band.textX, band.top + 56, 16, p.textwhite)->id = "line2";
  ui::text(view(), "This will help us a lot!", band.textX, band.top + 82, 14, p.textyellow)->id = "line3";

  struct Button {
    const char* id;
    const char* icon;
    Color fill;
    void (AskForReviewOverlay::*action)();
  };
  const Button buttons[2] = {{"cancel", "art/icon_cancel.png", p.red, &AskForReviewOverlay::cancel},
                             {"okay", "art/icon_okay.png", p.green, &AskForReviewOverlay::okay}};
  // The buttons are 60 high, so a centre 30 above the band's bottom makes them end flush with it.
  double y = band.bottom - 30;
  for (int i = 0; i < 2; ++i) {
    // Each button fills half the width: at w = 320 the centres are 80 and 240.
    double x = w / 4 + i * w / 2;
    display::Rect* b = display::newRect(view(), x, y, w / 2, 60);
    b->fill = ui::colour(buttons[i].fill);
    b->id = buttons[i].id;
    if (display::Image* icon = display::newImage(view(), buttons[i].icon)) {
      icon->x = x;
      icon->y = y;
    }
    // Copied out of the table, which is local and gone by the time the button is released.
    auto action = buttons[i].action;
    ui::makeButton(b, {.onRelease = [this, action] { (this->*action)(); }});
  }
}

void AskForReviewOverlay::okay() {
  if (done_) return;
  done_ = true;
  // The overlay is told to close before the prompt or the store page is requested.
  scene::hideOverlay(scene::Effect::SlideDown, 200);
  ui::logItem("Wrote review");
  if (useInAppPrompt()) {
    storereview::showPrompt();
    return;
  }
  // Older iOS, an unreadable version, a device without the prompt, and Android: the game's
  // page in the store.
  std::string id = whichPlatform == Platform::ios ? config::text("store.appId", "")
                                                  : config::text("store.packageName", "");
  storereview::openStorePage(id);
}

void AskForReviewOverlay::cancel() {
  if (done_) return;
  done_ = true;
  ui::logItem(whichPlatform == Platform::ios ? "Declined review iOS" : "Declined review Android");
  scene::hideOverlay(scene::Effect::SlideDown, 200);
}

}  // namespace

bool reviewCanBeLeft() {
  // One way is enough: without the prompt, a store page still makes the question worthwhile.
  return useInAppPrompt() || storereview::hasStorePage();
}

void registerAskForReview() {
  scene::registerScene("ov_askforreview", [] { return std::make_unique<AskForReviewOverlay>(); });
  // The rating prompts close only through their own buttons; a quit question laid over them
  // would take them away unanswered.
  holdBackKey("ov_askforreview");
}
