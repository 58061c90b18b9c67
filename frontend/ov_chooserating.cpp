/*
 * Puts the rating question and four tappable faces on the shared review band and takes one answer.
 * A tap goes to pick(), which stores the face, saves that the player has rated and starts the
 * slide out. hide() later reads the stored face and tells the screen below which way to go on. The
 * face number links the two steps: 1 is the happiest, 4 the unhappiest, and 0 means no answer yet.
 */
#include "frontend/ov_chooserating.h"

#include <memory>

#include "core/keyhandler.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/title_hooks.h"
#include "core/ui.h"
#include "frontend/review_band.h"
#include "platform/scene.h"

namespace {

class ChooseRatingOverlay : public scene::Scene {
 public:
  void create(const scene::Params&) override;
  void show(scene::Phase phase) override {
    if (phase == scene::Phase::Will) ui::playSfx("sfx_slide");
  }
  void hide(scene::Phase phase) override {
    // A face of 0 here means the overlay went away without an answer, so the screen below is told
    // nothing.
    if (phase != scene::Phase::Did || face_ == 0) return;
    // The cast gives null when there is no scene below or it does not implement TitleHooks; the
    // rating is then saved but not followed up.
    if (auto* title = dynamic_cast<TitleHooks*>(below())) {
      if (face_ <= 2)
        title->askforReview();
      else
        title->donotaskforReview();
    }
  }

 private:
  void drawFace(int face, double x, double y);
  void pick(int face);
  int face_ = 0;
};

void ChooseRatingOverlay::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth();
  ReviewBand band = buildReviewBand(view());
  ui::text(view(), "How would you", band.textX, band.top + 40, 18, p.textwhite)->id = "line1";
  ui::text(view(), "rate " + gametitle + "?", band.textX, band.top + 64, 18, p.textwhite)->id = "line2";

  const Color fills[4] = {p.green, p.halfgreen, p.halfred, p.red};
  // Four buttons share the full width: at 320 points each is 80 wide, with centres at 40, 120, 200
  // and 280. The 36 is half their height of 72, which puts their lower edge on the band's.
  double size = w / 4, y = band.bottom - 36;
  for (int face = 1; face <= 4; ++face) {
    double x = size * (face - 0.5);
    display::Rect* b = display::newRect(view(), x, y, size, 72);
    b->fill = ui::colour(fills[face - 1]);
    b->id = "face" + std::to_string(face);
    drawFace(face, x, y);
    ui::makeButton(b, {.onRelease = [this, face] { pick(face); }});
  }
}

// A round face, happiest on the left; the two green ones are drawn in half-transparent black.
void ChooseRatingOverlay::drawFace(int face, double x, double y) {
  const Palette& p = ui::palette();
  display::Color ink = ui::colour(face <= 2 ? p.halfblack : p.white);
  display::Group* g = display::newGroup(view());
  g->x = x;
  g->y = y;
  display::Rect* outline = display::newRoundedRect(g, 0, 0, 40, 40, 20);
  outline->fill = {0, 0, 0, 0};
  outline->stroke = ink;
  outline->strokeWidth = 3;
  for (double ex : {-7.0, 7.0}) display::newRoundedRect(g, ex, -6, 5, 5, 2.5)->fill = ink;
  // The mouth: a wide smile, a small smile, a flat line, a frown.
  const double mouthW[4] = {20, 14, 14, 16};
  const double mouthY[4] = {8, 9, 10, 11};
  const double tilt[4] = {0, 0, -8, 0};
  display::Rect* mouth =
      display::newRoundedRect(g, 0, mouthY[face - 1], mouthW[face - 1], face == 1 ? 7 : 3, 2);
  mouth->fill = ink;
  mouth->rotation = tilt[face - 1];
  // The frown is the flat mouth plus two short pieces 8 points to either side, turned 35 degrees
  // in opposite directions.
  if (face == 4) {
    for (double side : {-1.0, 1.0}) {
      display::Rect* corner = display::newRect(g, side * 8, 13, 5, 3);
      corner->fill = ink;
      corner->rotation = side * 35;
    }
  }
}

void ChooseRatingOverlay::pick(int face) {
  // The first face wins. Another tap during the 200 ms slide would otherwise change face_ before
  // hide() reads it.
  if (face_ != 0) return;
  face_ = face;
  // Any face counts as having rated. Which face it was is not saved, only logged and kept in face_
  // until hide() has used it.
  player.rateapp = 1;
  settings.set(playerKey(&Player::rateapp), player.rateapp);
  ui::logItem("Rated game " + std::to_string(face));
  scene::hideOverlay(scene::Effect::SlideDown, 200);
}

}  // namespace

void registerChooseRating() {
  scene::registerScene("ov_chooserating", [] { return std::make_unique<ChooseRatingOverlay>(); });
  // The rating prompts close only through their own buttons; a quit question laid over them
  // would take them away unanswered.
  holdBackKey("ov_chooserating");
}
