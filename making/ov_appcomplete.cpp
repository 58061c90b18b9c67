// The completion overlay: the finished app's icon, its heading and the launch button.
// Test ids: icon, heading, subline, launch, and those of celebration.h.
#include "making/ov_appcomplete.h"

#include <algorithm>
#include <memory>
#include <string>

#include "core/dashboard_hooks.h"
#include "core/stars.h"
#include "core/state.h"
#include "core/ui.h"
#include "making/celebration.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

class AppCompleteOverlay : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    ui::playSfx("sfx_appcomplete");
    if (loggedIntoGC) {
      if (player.numapps == 5) unlockAchievement(9);
      if (player.numapps == 15) unlockAchievement(10);
    }
    build();
    if (!newapp.update) ui::logItem("Completed app");
    after(500, [this] {
      bursts_ = timers::start(
          200,
          [this](int) {
            if (!icon_) return;
            display::Bounds b = icon_->contentBounds();
            ui::burst(ui::effectsUnderText(view()),
                      rnd::between(static_cast<int>(b.xMin), static_cast<int>(b.xMax)),
                      rnd::between(static_cast<int>(b.yMin), static_cast<int>(b.yMax)));
          },
          5, this);
    });
  }

  void hide(scene::Phase phase) override {
    if (phase != scene::Phase::Did) return;
    ovID = ovid::kNone;
    player.xpearned = 0;
    if (player.apps.has(player.curappID)) {
      const App& app = player.apps[player.curappID];
      player.xpearned = app.complexity * 2 + (app.bugs == 0 ? app.complexity : 0);
    }
    if (auto* dashboard = dynamic_cast<DashboardHooks*>(below())) dashboard->earnXP();
  }

 private:
  void build() {
    display::Group* v = view();
    const Palette& p = ui::palette();
    double w = display::contentWidth();
    double top = celebration::buildBand(v);
    display::Sprite* clap = celebration::clappingFigure(v);
    std::string title, appicon;
    if (player.apps.has(player.curappID)) {
      title = player.apps[player.curappID].title;
      appicon = player.apps[player.curappID].appicon;
    }
    icon_ = celebration::appIcon(v, appicon, w / 2 + 30, top + 90, 1.4);
    if (icon_) icon_->id = "icon";
    // Centred under the icon, in the room right of the clapping figure, whose head is at this
    // height: a title of fourteen wide letters and " Complete!" is wider than that room on a
    // narrow screen, so it shrinks and at the last ends in "...".
    const double centre = w / 2 + 30;
    const double clear = clap ? clap->contentBounds().xMax + 4 : 12;
    display::Text* heading = ui::text(v, newapp.update ? "App Update Complete!" : title + " Complete!",
                                      centre, top + 180, 20, p.textwhite);
    heading->id = "heading";
    display::fitText(heading, 2 * std::min(centre - clear, w - 12 - centre), 14);
    ui::text(v, newapp.update ? "Tap below to launch your update!" : "Tap below to launch your new app!",
             w / 2 + 30, top + 226, 13, p.textwhite)
        ->id = "subline";
    celebration::bandButton(v, top, "launch", "art/icon_launch.png", [this] { launch(); });
  }

  void launch() {
    if (closing_) return;
    closing_ = true;
    ui::removeBackdrop();
    timers::cancel(bursts_);
    scene::hideOverlay(scene::Effect::SlideDown, 200);
  }

  display::Image* icon_ = nullptr;
  timers::Handle bursts_;
  bool closing_ = false;
};

}  // namespace

void registerAppComplete() {
  scene::registerScene("ov_appcomplete", [] { return std::make_unique<AppCompleteOverlay>(); });
}
