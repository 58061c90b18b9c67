/*
 * Shows the earnings as an overlay that unfolds by timer. create copies the parameters into
 * places_, and build lays everything out with the icons tiny and the amounts hidden. A repeating
 * timer then calls reveal for one place after another, which grows the icon and hands over to
 * showAmount. The OK button ends in close, which does nothing until a second has passed.
 */
#include "economy/ov_earnoffline.h"

#include <array>
#include <memory>

#include "core/app_icon.h"
#include "core/levels.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/motion.h"
#include "platform/scene.h"

namespace {

constexpr double kIconSize = 90;
constexpr double kRevealEveryMs = 300;
// The third reveal starts at about 3 x 300 = 900 ms, so OK wakes up just after it.
constexpr double kOkAfterMs = 1000;
constexpr double kDanceCrossMs = 6000;

struct Place {
  int app = 0;
  double revenue = 0;
  // The icon and the coins exist only if their images could be made, so these handles may stay
  // empty and are tested at each use.
  display::Weak<display::Image> icon;
  display::Weak<display::Text> amount;
  display::Weak<display::Image> coin;
};

// The apps shown: the first always, the second and third when they earned.
int shownCount(const std::array<Place, 3>& places) {
  // Places come best first, so revenue in the third means the second has some too.
  if (places[2].revenue > 0) return 3;
  if (places[1].revenue > 0) return 2;
  return 1;
}

// x of icon k (0-based) of n around the centre.
double iconX(int k, int n, double centre) {
  // Around a centre of 160, three icons stand at 66, 160 and 254, two at 110 and 210, and one at
  // 160. Dividing by 2.0 keeps the half step that two icons need.
  const double gap = n == 3 ? 94 : 100;
  return centre + gap * (k - (n - 1) / 2.0);
}

class EarnOfflineOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override {
    ui::logItem("Earned offline");
    total_ = params.number("overallrev");
    for (int k = 0; k < 3; ++k) {
      places_[static_cast<std::size_t>(k)].app =
          static_cast<int>(params.number("appiconID" + std::to_string(k + 1)));
      places_[static_cast<std::size_t>(k)].revenue = params.number("totalrev" + std::to_string(k + 1));
    }
    // Set before build and the timer, since both use it to decide how many places there are.
    shown_ = shownCount(places_);
    ui::playSfx("sfx_appcomplete");
    build();
    startDance();
    // The timer's count starts at 1 and the places at 0, hence the minus 1. Passing this as the
    // owner lets destroy cancel the timer.
    timers::start(
        kRevealEveryMs, [this](int count) { reveal(count - 1); }, shown_, this);
    after(kOkAfterMs, [this] {
      okActive_ = true;
      keyallowBack = true;
    });
  }

  void hide(scene::Phase phase) override {
    // ovID keeps naming the overlay while it slides out and is cleared once it is gone.
    if (phase == scene::Phase::Did) ovID = ovid::kNone;
  }

  // The callbacks hold a bare this, so a timer that outlived the scene would call into a destroyed
  // object.
  void destroy() override { timers::cancelOwnedBy(this); }

 private:
  void build() {
    const Palette& pal = ui::palette();
    const double w = display::contentWidth(), h = display::contentHeight();
    const double cx = w / 2, cy = h / 2;
    ui::veil(view(), ui::colour(pal.halfblack))->id = "veil";

    display::Rect* panel = display::newRoundedRect(view(), cx, cy - 15, 290, 300, 10);
    panel->fill = ui::bandColour(pal.gray1);
    panel->id = "panel";
    ui::text(view(), "Your apps have earned", cx, cy - 145, 16, pal.textwhite)->id = "line1";
    ui::text(view(), "coins while you're away!", cx, cy - 125, 16, pal.textwhite)->id = "line2";

    display::Text* total = ui::text(view(), addCommas(total_), cx + 12, cy - 92, 30, pal.textyellow);
    total->id = "total";
    if (display::Image* coin = display::newImageRect(view(), "art/icon_coin.png", 24, 24)) {
      coin->id = "total_coin";
      // The coin's place depends on the width of the number, so the text is made first. A number
      // 80 wide centred at cx + 12 begins at cx - 28, which puts the coin at cx - 44.
      coin->x = total->x - total->width() / 2 - 16;
      coin->y = total->y;
    }

    display::Rect* strip = display::newRect(view(), cx, cy - 58, 290, 24);
    strip->fill = ui::bandColour(pal.gray1);  // the dark strip under the white heading
    ui::text(view(), "Top Selling Apps", cx, cy - 58, 13, pal.textwhite)->id = "top_heading";

    for (int k = 0; k < shown_; ++k) buildPlace(k, iconX(k, shown_, cx), cy + 5);

    display::Rect* ok = display::newRoundedRect(view(), cx, cy + 110, 290, 44, 10);
    ok->fill = ui::colour(pal.green);
    ok->id = "ok";
    if (display::Image* icon = display::newImageRect(view(), "art/icon_okay.png", 28, 28)) {
      icon->id = "ok_icon";
      icon->x = cx;
      icon->y = ok->y;
    }
    ui::makeButton(ok, {.onRelease = [this] { close(); }});
  }

  void buildPlace(int k, double x, double y) {
    Place& p = places_[static_cast<std::size_t>(k)];
    const std::string n = std::to_string(k + 1);
    // The slot is checked before the list is read, as it may be 0 or name no app; the icon name is
    // then empty.
    const std::string iconName = player.apps.has(p.app) ? player.apps[p.app].appicon : "";
    if (display::Image* icon = newAppIcon(view(), iconName, kIconSize)) {
      icon->id = "app" + n + "_icon";
      icon->x = x;
      icon->y = y;
      // Nearly invisible until reveal grows it to 0.8, which makes an icon of 90 show at 72.
      icon->xScale = icon->yScale = 0.01;
      p.icon = icon;
    }
    const Palette& pal = ui::palette();
    display::Text* amount = ui::text(view(), addCommas(p.revenue), x + 8, y + 52, 14, pal.textyellow);
    amount->id = "app" + n + "_revenue";
    // Hidden, but already laid out, because the coin below is placed by its width.
    amount->isVisible = false;
    p.amount = amount;
    if (display::Image* coin = display::newImageRect(view(), "art/icon_coin.png", 14, 14)) {
      coin->id = "app" + n + "_coin";
      coin->x = amount->x - amount->width() / 2 - 10;
      coin->y = amount->y;
      coin->isVisible = false;
      p.coin = coin;
    }
  }

  void startDance() {
    const double w = display::contentWidth(), h = display::contentHeight();
    display::Sprite* dancer = display::newSprite(view(), "art/sprite_dance1.png", 249, 310, 12, 700);
    if (!dancer) return;
    dancer->id = "dancer";
    dancer->xScale = dancer->yScale = 0.35;
    // Half the width on screen: 249 x 0.35 / 2 is about 43.6. Starting that far left of the edge
    // and ending that far beyond the right one keeps the dancer from popping in or out.
    const double half = 249 * 0.35 / 2;
    dancer->x = -half;
    dancer->y = h - 310 * 0.35 / 2;
    dancer->play();
    transition::to(dancer, {.x = w + half}, {.time = kDanceCrossMs});
  }

  void reveal(int k) {
    if (k < 0 || k >= shown_) return;
    Place& p = places_[static_cast<std::size_t>(k)];
    display::Image* icon = p.icon.get();
    if (!icon) {
      // With no icon there is no transition whose end would show the amount, so it appears at
      // once.
      showAmount(p);
      return;
    }
    ui::burst(ui::effectsUnderText(view()), icon->x, icon->y, "pop.json");
    transition::to(icon, {.xScale = 0.8, .yScale = 0.8}, {.time = 200, .onComplete = [this, k] {
                                                            showAmount(places_[static_cast<std::size_t>(k)]);
                                                          }});
  }

  void showAmount(Place& p) {
    display::Text* amount = p.amount.get();
    if (amount) amount->isVisible = true;
    if (display::Image* coin = p.coin.get()) coin->isVisible = true;
    ui::playSfx("sfx_slide");
    if (amount) ui::burst(ui::effectsUnderText(view()), amount->x, amount->y);
  }

  void close() {
    // closing_ stops a second tap during the 200 ms slide from hiding the overlay twice.
    if (!okActive_ || closing_) return;
    closing_ = true;
    ui::removeBackdrop();
    scene::hideOverlay(scene::Effect::SlideDown, 200);
  }

  double total_ = 0;
  std::array<Place, 3> places_{};
  int shown_ = 1;
  bool okActive_ = false;
  bool closing_ = false;
};

}  // namespace

void registerEarnOffline() {
  scene::registerScene("ov_earnoffline", [] { return std::make_unique<EarnOfflineOverlay>(); });
}
