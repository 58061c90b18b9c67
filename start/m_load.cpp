/*
 * Draws the loading screen and completes the start-up behind it. Opening the scene places the
 * images, runs the remaining start-up work to its end and only then starts a repeating timer, so
 * the percentage counts ticks and does not measure that work. The ticks advance the counters and
 * update the images and label from them; once 100 is reached, the next tick hands over to the
 * title screen after a pause.
 */
#include "start/m_load.h"

#include <array>
#include <memory>

#include "core/leaderboard_logic.h"
#include "core/load_order.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "economy/global_timer.h"
#include "economy/lifecycle.h"
#include "economy/time_away.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/scene.h"
#include "platform/social.h"

namespace {

constexpr int kSymbols = 10;
constexpr double kSymbolSize = 26;
constexpr double kSymbolGap = 28;
constexpr double kTickMs = 30;
constexpr double kToTitleMs = 1500;
constexpr int kLogoAt = 74;

// The sales tick runs for the rest of the process; the handle only keeps a second one from
// starting should the loading screen ever be entered again.
timers::Handle g_salesTick;

// Accepts only a stored 0 or 1; for anything else it returns false and leaves into as it was.
bool storedSwitch(const char* key, int& into) {
  Value v = settings.get(key);
  if (!v.isNumber() || (v.number() != 0 && v.number() != 1)) return false;
  into = static_cast<int>(v.number());
  return true;
}

// The second half of the start-up, which needs the first loading pass to have run.
void finishStartUp() {
  // Star checks that depend on owned shop items only see them on this second pass.
  rereadSave();
  fetchTopApps();
  social::init(facebookListener);

  ++player.numruns;
  settings.set(playerKey(&Player::numruns), static_cast<double>(player.numruns));
  // A missing or invalid sfx counts as no stored switches, so all three are turned on and saved.
  // If only music or vibrate is bad, that one keeps its current value.
  if (!storedSwitch("sfx", sfx)) {
    sfx = music = vibrate = 1;
    settings.setMany({{"sfx", 1}, {"music", 1}, {"vibrate", 1}});
  } else {
    storedSwitch("music", music);
    storedSwitch("vibrate", vibrate);
  }
  measureTimeAway();

  if (!timers::isActive(g_salesTick)) g_salesTick = timers::every(1000, globalTimer);
}

class LoadScene : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    const double w = display::contentWidth(), h = display::contentHeight();
    const double cy = h / 2;
    if (display::Image* bg = display::newImage(view(), "load_bg.png")) {
      bg->id = "load_bg";
      bg->x = w / 2;
      bg->y = cy;
    }
    if (display::Image* logo = display::newImage(view(), "load_logo.png")) {
      logo->id = "logo";
      logo->x = w / 2;
      logo->y = cy - 40;
      logo->xScale = logo->yScale = 0.01;
      logo_ = logo;
    }

    const double rowY = cy + 60;
    // Centres the row: 10 symbols have 9 gaps of 28, 252 in all, so the first sits 126 left of the
    // middle.
    const double left = w / 2 - kSymbolGap * (kSymbols - 1) / 2;
    for (int n = 1; n <= kSymbols; ++n) {
      const std::string file = "art/symbol" + std::to_string(rnd::between(1, 17)) + ".png";
      display::Image* s = display::newImageRect(view(), file, kSymbolSize, kSymbolSize);
      // A failed image leaves its slot empty, which onTick tests for.
      if (!s) continue;
      s->id = "symbol" + std::to_string(n);
      s->x = left + kSymbolGap * (n - 1);
      s->y = rowY;
      s->isVisible = false;
      symbols_[static_cast<std::size_t>(n - 1)] = s;
    }

    finishStartUp();

    label_ = ui::text(view(), "LOADING 0%", w / 2, rowY + 30, 12, ui::palette().textwhite);
    label_->id = "loading";
    progressTimer_ = every(kTickMs, [this] { onTick(); });
  }

 private:
  void onTick() {
    display::Text* label = label_.get();
    if (progress_.percentage >= 100) {
      // Without this, later ticks would land here again and each would queue another move to the
      // title.
      timers::cancel(progressTimer_);
      if (label) {
        label->setText("STARTING " + gametitle + "...");
        ui::burst(view(), label->x, label->y);
      }
      after(kToTitleMs,
            [] { scene::gotoScene("m_title", {.effect = scene::Effect::None, .time = 0, .params = {}}); });
      return;
    }
    if (progress_.tick()) {
      if (display::Image* s = symbols_[static_cast<std::size_t>(progress_.symbolsShown - 1)].get()) {
        s->isVisible = true;
      }
    }
    // An exact match works because the percentage moves in steps of 2 and so meets 74 once, on
    // tick 37.
    if (progress_.percentage == kLogoAt) {
      ui::playSfx("sfx_popout");
      if (display::Image* logo = logo_.get()) transition::to(logo, {.xScale = 1, .yScale = 1}, {.time = 200});
    }
    if (label) label->setText("LOADING " + std::to_string(progress_.percentage) + "%");
  }

  LoadProgress progress_;
  display::Weak<display::Image> logo_;
  std::array<display::Weak<display::Image>, kSymbols> symbols_{};
  display::Weak<display::Text> label_;
  timers::Handle progressTimer_;
};

}  // namespace

// Five ticks of 2 bring step to 10, so symbol 2 comes at 10 % and symbol 10 at 90 %. At 100 % the
// count is already full and the result is false.
bool LoadProgress::tick() {
  percentage += 2;
  step += 2;
  if (step < 10) return false;
  step = 0;
  if (symbolsShown >= kSymbols) return false;
  ++symbolsShown;
  return true;
}

void registerLoad() {
  scene::registerScene("m_load", [] { return std::make_unique<LoadScene>(); });
}
