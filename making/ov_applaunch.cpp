// The launch-day report: three first buyers, their stars and reviews, and the AppShop's note on
// a featured launch. Every effect happens as the overlay is built.
// Test ids: heading, report, reviewN_band, reviewN_avatar, reviewN_stars, reviewN_line1..3
// (N = 1..3), okay, and those of celebration.h.
#include "making/ov_applaunch.h"

#include <array>
#include <memory>
#include <string>

#include "core/dashboard_hooks.h"
#include "core/state.h"
#include "core/ui.h"
#include "making/celebration.h"
#include "making/launch_day.h"
#include "making/reviews.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

constexpr double kRowHeight = 62;

// Draws, saves and shows the three sales in create, so closing the overlay decides nothing: okay
// only slides it away, and hide then has the dashboard below refresh itself. Creating the overlay
// again would book three more sales.
class AppLaunchOverlay : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    int slot = player.curappID;
    // Drawn once for the whole launch, before the rows, because the first row needs to know
    // whether to show the AppShop's note.
    bool featured = drawAppShopFeature(slot);
    ui::playSfx("sfx_appcomplete");
    double top = buildFrame();
    // An empty slot counts as bug-free, so the rows still get stars and reviews while
    // recordLaunchSale books nothing for it.
    int bugs = player.apps.has(slot) ? player.apps[slot].bugs : 0;
    for (int r = 1; r <= 3; ++r) {
      int stars = drawLaunchStars(bugs);
      int review = rnd::between(1, kReviewsPerStar);
      int avatar = rnd::between(2, 20);
      recordLaunchSale(slot, stars);
      // Row centres lie 62 points apart: top + 86, top + 148 and top + 210.
      double y = top + 86 + (r - 1) * kRowHeight;
      // The note takes the first buyer's place on screen only; that buyer's sale has already been
      // recorded above.
      if (featured && r == 1) {
        ui::logItem("AppShop feature");
        buildRow(r, y, 1, 5, {"\"Your app is featured", "on the AppShop! Congrats!\"", "- AppShop Team"},
                 true);
      } else {
        const Review& text = reviewFor(stars, review);
        std::string who = handle(rnd::between(1, kHandles));
        buildRow(r, y, avatar, stars, {text.line1, text.line2, signatureLine(text, who)}, false);
      }
    }
    celebration::bandButton(view(), top, "okay", "art/icon_okay.png", [this] { okay(); });
    // The button does nothing for the first second, so a tap left over from the screen before
    // can't dismiss the report unread.
    after(1000, [this] { ready_ = true; });
  }

  // Waits for the Did phase, when the overlay has gone, and clears ovID before calling the
  // dashboard. If the scene below has no DashboardHooks the cast gives null and the refresh is
  // skipped.
  void hide(scene::Phase phase) override {
    if (phase != scene::Phase::Did) return;
    ovID = ovid::kNone;
    if (auto* dashboard = dynamic_cast<DashboardHooks*>(below())) dashboard->refreshApp();
  }

 private:
  double buildFrame() {
    display::Group* v = view();
    const Palette& p = ui::palette();
    double w = display::contentWidth();
    double top = celebration::buildBand(v);
    celebration::clappingFigure(v);
    ui::text(v, "App Launch Day 1", w / 2 + 30, top + 22, 20, p.textwhite)->id = "heading";
    ui::text(v, "Report", w / 2 + 30, top + 44, 16, p.textyellow)->id = "report";
    return top;
  }

  // Builds one review row centred on y. The band is 4 points shorter than the row pitch, which
  // leaves a gap between neighbours; a featured row is orange, and otherwise the middle row is
  // darker than the other two.
  void buildRow(int r, double y, int avatar, int stars, const std::array<std::string, 3>& lines,
                bool featured) {
    display::Group* v = view();
    const Palette& p = ui::palette();
    double w = display::contentWidth();
    std::string id = "review" + std::to_string(r) + "_";
    display::Rect* band = display::newRect(v, w / 2, y, w, kRowHeight - 4);
    band->fill = featured ? display::Color{1, 0.576, 0, 0.5}
                          : (r == 2 ? display::Color{0, 0, 0, 0.45} : display::Color{0, 0, 0, 0.25});
    band->id = id + "band";
    double ax = 104;
    if (display::Image* a = display::newImage(v, "art/avatar" + std::to_string(avatar) + ".png")) {
      a->x = ax;
      a->y = y;
      a->id = id + "avatar";
    }
    if (display::Image* star = display::newImage(v, "art/icon_star.png")) {
      star->x = ax + 18;
      star->y = y + 16;
      star->fill = ui::colour(p.textyellow);
    }
    ui::text(v, std::to_string(stars), ax + 18, y + 17, 11, p.textblack)->id = id + "stars";
    // The three lines sit 15 points apart, at y - 16, y - 1 and y + 14, and their ids count from
    // 1.
    for (int l = 0; l < 3; ++l) {
      ui::text(v, lines[l], 134, y - 16 + l * 15, 10, p.textwhite, display::Align::Left)->id =
          id + "line" + std::to_string(l + 1);
    }
  }

  // Needs ready_, and closing_ lets just the first tap through, so the backdrop is removed and the
  // overlay hidden once.
  void okay() {
    if (!ready_ || closing_) return;
    closing_ = true;
    ui::removeBackdrop();
    scene::hideOverlay(scene::Effect::SlideDown, 200);
  }

  bool ready_ = false, closing_ = false;
};

}  // namespace

void registerAppLaunch() {
  scene::registerScene("ov_applaunch", [] { return std::make_unique<AppLaunchOverlay>(); });
}
