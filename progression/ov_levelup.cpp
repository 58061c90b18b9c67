/*
 * Runs the level-up overlay as a small slide show. create reads the unlock flags into pages_ and
 * builds the icons up front, shrunk to almost nothing, with the title and hint parked beyond the
 * right edge; half a second later firstReveal animates the first page, or a smile when nothing was
 * unlocked. Each OK tap swaps one page for the next through reveal until none is left, then closes
 * the overlay. Page kinds 0 to 3 index the flags, kPages and icons_ alike, so these must keep the
 * same order.
 */
#include "progression/ov_levelup.h"

#include <algorithm>

#include "core/dashboard_hooks.h"
#include "core/levels.h"
#include "core/overlay_parts.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/motion.h"
#include "platform/random.h"

namespace {

// One page kind: its icon turns from startAngle to angle, in degrees, while it grows to scale. The
// end angle also sets the resting tilt: 365 comes to rest 5 degrees past upright, 355 five degrees
// short of it.
struct Page {
  const char* title;
  const char* icon;
  const char* id;
  double startAngle, scale, angle;
};
constexpr Page kPages[4] = {
    {"New App Category", "art/icon_app_categories.png", "icon_category", 0, 0.9, 360},
    {"New App Features", "art/icon_app_features.png", "icon_features", 5, 0.9, 365},
    {"New Store Upgrades", "art/icon_app_items.png", "icon_items", -10, 0.9, 355},
    {"New App Prices", "art/icon_app_prices.png", "icon_prices", -10, 1.0, 350},
};
const char* kCheers[5] = {"Fantastic job!", "Congratulations!", "W00t!", "Awesome work!", "Epic job!"};

}  // namespace

// titleX_ and hintX_ keep the resting places of the two texts that start off screen. With no flag
// set, no title is made and title_ stays empty.
void LevelUpOverlay::create(const scene::Params& params) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  source_ = static_cast<int>(params.number("source", levelupfrom::kDashboard));
  const char* flags[4] = {"newcat", "newfeatures", "newitems", "newprices"};
  for (int k = 0; k < 4; ++k) {
    // k is the page kind, so pages_ comes out in ascending order: flags 1, 0, 1, 0 give {0, 2}.
    if (params.number(flags[k], 0) == 1) pages_.push_back(k);
  }
  double pw = 300, ph = 380, top = h / 2 - ph / 2, mid = h / 2 + 10;
  display::Rect* panel = openPanel(view(), "sfx_cheer", pw, ph);
  ui::text(view(), "LEVEL UP!", w / 2, top + 32, 30, p.textyellow)->id = "level_up";
  ui::text(view(), kCheers[rnd::between(1, 5) - 1], w / 2, top + 64, 15, p.textwhite)->id = "cheer";
  display::Rect* band = display::newRect(view(), w / 2, mid, w, 170);
  band->fill = ui::bandColour(p.gray1);  // the dark band: its white and yellow words must read
  titleX_ = w / 2;
  hintX_ = w / 2;
  if (!pages_.empty()) {
    ui::text(view(), "You've unlocked:", w / 2, mid - 70, 12, p.textwhite)->id = "unlocked";
    display::Text* t = ui::text(view(), "", w + 200, mid + 66, 15, p.textyellow);
    t->id = "page_title";
    title_ = t;
  }
  display::Text* hint = ui::text(view(), "Tap below to continue", w + 200, top + ph - 62, 11, p.textyellow);
  hint->id = "hint";
  hint_ = hint;
  if (display::Image* pop = display::newImageRect(view(), "art/bg_pop.png", 150, 150)) {
    pop->x = w / 2;
    pop->y = mid;
    pop->xScale = pop->yScale = 0.01;
    pop_ = pop;
  }
  for (int k = 0; k < 4; ++k) {
    const Page& pg = kPages[k];
    // With nothing unlocked, slot 0 holds the smile in place of the category icon.
    bool smile = k == 0 && pages_.empty();
    display::Image* icon = display::newImage(view(), smile ? "art/icon_smile1.png" : pg.icon);
    if (!icon) continue;
    icon->x = w / 2;
    icon->y = mid;
    icon->rotation = pg.startAngle;
    icon->xScale = icon->yScale = 0.01;
    icon->id = smile ? "smile" : pg.id;
    if (smile) smile_ = icon;
    icons_[static_cast<std::size_t>(k)] = icon;
  }
  newBarButton(view(), w / 2, top + ph - 25, pw, 50, p.green, "art/icon_okay.png", "ok",
               [this] { okReleased(); });
  newDancer(view(), 40, top + ph - 56);
  display::Bounds area = panel->contentBounds();
  after(500, [this, area] {
    burstsOver(ui::effectsUnderText(view()), area, this);
    ui::playSfx("sfx_slide");
    firstReveal();
  });
}

// Called once, from create's delayed callback. The empty case must return before pages_[0] is
// read.
void LevelUpOverlay::firstReveal() {
  if (pages_.empty()) {
    if (display::Text* hint = hint_.get()) transition::to(hint, {.x = hintX_}, {.time = 200});
    double w = display::contentWidth(), h = display::contentHeight();
    display::newEmitter(ui::effectsUnderText(view()), "pop.json", w / 2, h / 2);
    if (display::Image* pop = pop_.get()) {
      display::Weak<display::Image> weakPop(pop);
      transition::to(pop, {.xScale = 0.9, .yScale = 0.9}, {.time = 200, .onComplete = [weakPop] {
                                                             if (display::Image* p2 = weakPop.get())
                                                               p2->xScale = p2->yScale = 0.8;
                                                           }});
    }
    if (display::Image* smile = smile_.get()) {
      // The callback takes a weak pointer and a copied position, so it touches neither the overlay
      // nor a text that has gone.
      display::Weak<display::Text> hint(hint_);
      double hx = hintX_;
      transition::to(smile, {.xScale = 0.9, .yScale = 0.9, .rotation = 360.0},
                     {.time = 300, .onComplete = [hint, hx] {
                        ui::playSfx("sfx_beep1");
                        if (display::Text* t = hint.get()) transition::to(t, {.x = hx}, {.time = 200});
                      }});
    }
    return;
  }
  // The first title slides in while its icon grows, so reveal is told not to move it back off
  // screen.
  if (display::Text* t = title_.get()) transition::to(t, {.x = titleX_}, {.time = 100});
  reveal(pages_[0], false);
}

// Shows page `kind`: the pop, its title, its icon growing and turning, then the beep.
void LevelUpOverlay::reveal(int kind, bool slideTitleAfter) {
  double w = display::contentWidth(), h = display::contentHeight();
  const Page& pg = kPages[kind];
  display::newEmitter(ui::effectsUnderText(view()), "pop.json", w / 2, h / 2);
  if (display::Image* pop = pop_.get()) {
    // The previous page left the pop at 0.8, so it shrinks back before growing again.
    pop->xScale = pop->yScale = 0.01;
    display::Weak<display::Image> weakPop(pop);
    transition::to(pop, {.xScale = 0.9, .yScale = 0.9}, {.time = 200, .onComplete = [weakPop] {
                                                           if (display::Image* p2 = weakPop.get())
                                                             p2->xScale = p2->yScale = 0.8;
                                                         }});
  }
  if (display::Text* t = title_.get()) {
    t->setText(pg.title);
    // okReleased sent the title out to the left; it jumps beyond the right edge so that the new
    // words enter from there.
    if (slideTitleAfter) t->x = w + 200;
  }
  display::Image* icon = icons_[static_cast<std::size_t>(kind)].get();
  if (!icon) return;
  display::Weak<display::Text> title(title_), hint(hint_);
  double tx = titleX_, hx = hintX_;
  // Category can only be the first page, whose title firstReveal is already sliding in; its
  // callback brings in the hint instead.
  bool category = kind == 0;
  transition::to(icon, {.xScale = pg.scale, .yScale = pg.scale, .rotation = pg.angle},
                 {.time = 300, .onComplete = [title, hint, tx, hx, category] {
                    ui::playSfx("sfx_beep1");
                    if (category) {
                      if (display::Text* t = hint.get()) transition::to(t, {.x = hx}, {.time = 200});
                    } else if (display::Text* t = title.get()) {
                      transition::to(t, {.x = tx}, {.time = 100});
                    }
                  }});
}

// page_ counts from 1, so pages_[page_ - 1] is the kind on show. With pages {0, 2} the first tap
// removes icon 0 and reveals kind 2; the second finds 2 < 2 false and closes. With no pages the
// first tap closes, since 1 < 0 is false too.
void LevelUpOverlay::okReleased() {
  if (closing_) return;
  if (page_ < static_cast<int>(pages_.size())) {
    int shown = pages_[static_cast<std::size_t>(page_ - 1)];
    ++page_;
    if (display::Image* old = icons_[static_cast<std::size_t>(shown)].get()) old->removeSelf();
    int next = pages_[static_cast<std::size_t>(page_ - 1)];
    if (display::Text* t = title_.get()) {
      display::Weak<display::Text> weak(t);
      // The next page waits for the title to leave, so that its words change off screen.
      transition::to(t, {.x = -200.0}, {.time = 100, .onComplete = [this, next] { reveal(next, true); }});
    } else {
      reveal(next, true);
    }
    return;
  }
  // Set before the 200 ms slide starts, so further taps on OK during it do nothing.
  closing_ = true;
  ui::removeBackdrop();
  scene::hideOverlay(scene::Effect::SlideDown, 200);
}

void LevelUpOverlay::hide(scene::Phase phase) {
  if (phase != scene::Phase::Did) return;
  ovID = ovid::kNone;
  if (source_ != levelupfrom::kDashboard) return;
  // The cast gives null when the scene below does not implement the dashboard hooks, and then
  // nothing is called.
  if (auto* dash = dynamic_cast<DashboardHooks*>(below())) dash->showDay1();
}

void registerLevelUpOverlay() {
  scene::registerScene("ov_levelup", [] { return std::make_unique<LevelUpOverlay>(); });
}

// The unlock flags travel as scene parameters; create turns each one equal to 1 into a page.
void openLevelUp(display::Group* screen, int source, const Unlocks& u, std::function<void()> onOpen) {
  scene::showOverlay("ov_levelup", ui::overlayOpening(screen,
                                                      scene::Params()
                                                          .set("newcat", u.newcat)
                                                          .set("newfeatures", u.newfeatures)
                                                          .set("newitems", u.newitems)
                                                          .set("newprices", u.newprices)
                                                          .set("source", source),
                                                      std::move(onOpen), 300));
}
