/*
 * Plays a tutorial step as a short animation followed by one or two touches. build() puts the head
 * and balloon beyond the right edge, slides them in after a delay and sets ready once the balloon
 * has grown to full size; touched() ignores whatever comes earlier. Part 1 then swaps its balloon
 * and waits for another touch, while other parts close the overlay. The images are held through
 * weak handles and checked again at each later stage, because they may be gone by then.
 */
#include "frontend/ov_tutorial.h"

#include <algorithm>

#include "core/state.h"
#include "core/ui.h"
#include "platform/motion.h"
#include "platform/random.h"

namespace {

std::string balloonFile(int n) {
  return "art/tutorial_balloon" + std::to_string(n) + ".png";
}

void popIn(display::Image* balloon) {
  balloon->xScale = balloon->yScale = 0.01;
  transition::to(balloon, {.xScale = 1.0, .yScale = 1.0}, {.time = 100});
}

}  // namespace

void TalkingHead::build(scene::Scene& owner, int headNumber, int balloonNumber) {
  double w = display::contentWidth(), h = display::contentHeight();
  display::Group* v = owner.view();
  display::Image* hd = display::newImage(v, "art/sprite_head" + std::to_string(headNumber) + ".png");
  display::Image* bl = display::newImage(v, balloonFile(balloonNumber));
  double headX = w - 60, headY = h - 110;
  if (hd) {
    hd->id = "head";
    hd->rotation = 5;
    hd->x = w + hd->width();
    hd->y = headY;
  }
  if (bl) {
    bl->id = "balloon";
    bl->x = w + bl->width();
    bl->y = headY - 150;
    bl->xScale = bl->yScale = 0.01;
  }
  head = hd;
  balloon = bl;
  // The timer and the transitions capture this TalkingHead by pointer, so it must stay at the same
  // address while they can still run. TutorialOverlay keeps it as a member for its whole life.
  owner.after(500, [this, headX, headY, w] {
    if (display::Image* hd2 = head.get()) transition::to(hd2, {.x = headX}, {.time = 200});
    display::Image* bl2 = balloon.get();
    if (!bl2) {
      // Without a balloon no pop will ever set ready, and touches could then never close the
      // overlay.
      ready = true;
      return;
    }
    // Normally the balloon's right edge ends 40 points from the screen's; a wide one is pushed
    // right to keep 4 points free on the left. At width 320, a 200-point balloon centres on 180, a
    // 300-point one on 154 instead of 130.
    double bx = std::max(bl2->width() / 2 + 4, w - 60 - bl2->width() / 2 + 20);
    transition::to(bl2, {.x = bx}, {.time = 200, .onComplete = [this, headY] {
                                      display::Image* b = balloon.get();
                                      if (!b) return;
                                      // Rests the balloon's lower edge 70 points above the head's
                                      // centre, whatever the height of the art.
                                      b->y = headY - 70 - b->height() / 2;
                                      ui::playSfx("sfx_popout");
                                      transition::to(b, {.xScale = 1.0, .yScale = 1.0},
                                                     {.time = 100, .onComplete = [this] { ready = true; }});
                                    }});
  });
}

void TalkingHead::swapBalloon(int n) {
  display::Image* old = balloon.get();
  if (!old) return;
  display::Image* next = display::newImage(old->parent(), balloonFile(n));
  // If the new art cannot be loaded the old balloon stays, since it is removed only after its
  // place has been copied.
  if (!next) return;
  next->id = "balloon";
  next->x = old->x;
  next->y = old->y;
  old->removeSelf();
  balloon = next;
  popIn(next);
}

void TutorialOverlay::create(const scene::Params& params) {
  part_ = static_cast<int>(params.number("whichpart", 1));
  main_ = params.number("main", 0) != 0;
  display::Rect* v = ui::veil(view(), {0, 0, 0, 0.5});
  v->id = "veil";
  v->addTouchListener([this](const display::Touch& t) {
    if (t.phase == display::Touch::Phase::Ended) touched();
    return true;
  });
  int head = part_ == 1 ? 1 : part_ == 6 ? 4 : rnd::between(1, 3);
  talker_.build(*this, head, part_);
}

void TutorialOverlay::touched() {
  if (!talker_.ready) return;
  if (part_ == 1) {
    ui::playSfx("sfx_popout");
    // Moving to part 2 sends the next touch down the closing path, even if the swap found no
    // balloon. ready stays true, so that touch counts during the pop too.
    part_ = 2;
    talker_.swapBalloon(2);
    return;
  }
  talker_.ready = false;  // one close, however many touches follow
  if (main_) player.tutorialactive = false;
  scene::hideOverlay(scene::Effect::SlideDown, 200);
}

void TutorialOverlay::destroy() {
  // However the balloon goes (a touch, the screen left under it), the dashboard's tick must
  // not stay stopped for it.
  if (main_) player.tutorialactive = false;
}

void registerTutorialOverlay() {
  scene::registerScene("ov_tutorial", [] { return std::make_unique<TutorialOverlay>(); });
}
