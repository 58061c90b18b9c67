/*
 * Registers factories for two self-contained scenes under the names dev_demo and dev_bench. The
 * first is driven by touches, which update a label kept as a member; the second sets its objects
 * going once and then runs on transition completions alone. Callbacks in both capture the scene
 * itself.
 */
#include "app/demo_scene.h"

#include <memory>

#include "platform/display.h"
#include "platform/motion.h"
#include "platform/scene.h"

namespace {

class DemoScene : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    display::Group* v = view();
    auto* bg = display::newRect(v, display::contentWidth() / 2, display::contentHeight() / 2,
                                display::contentWidth(), display::contentHeight());
    bg->fill = {0.04, 0.25, 0.34, 1};
    label_ = display::newText(v, "Taps: 0", display::contentWidth() / 2, 100, "", 20);
    label_->id = "label";
    auto* button = display::newRoundedRect(v, display::contentWidth() / 2, 240, 160, 60, 12);
    button->id = "button";
    button->fill = {0.0, 0.8, 0.4, 1};
    // Only the Ended phase counts, so one press adds one however many other phases it passes
    // through.
    button->addTouchListener([this](const display::Touch& t) {
      if (t.phase == display::Touch::Phase::Ended) {
        ++taps_;
        label_->setText("Taps: " + std::to_string(taps_));
        // Equality starts the delayed text once, on the third tap. A fourth tap before the timer
        // fires shows "Taps: 4" until the timer overwrites it.
        if (taps_ == 3) {
          after(500, [this] { label_->setText("Three taps!"); });
        }
      }
      return true;
    });
    auto* caption = display::newText(v, "Tap me", display::contentWidth() / 2, 240, "", 18);
    caption->id = "caption";
  }

 private:
  display::Text* label_ = nullptr;
  int taps_ = 0;
};

// 200 objects that never stop moving: each transition starts the next when it ends.
class BenchScene : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    for (int i = 0; i < 200; ++i) {
      display::Object* o = i % 2 ? static_cast<display::Object*>(display::newRect(view(), 0, 0, 20, 20))
                                 : display::newText(view(), "moving", 0, 0, "", 10);
      // 37 shares no factor with 320, nor 53 with 480, so the objects spread out: i = 10 gives x =
      // 370 % 320 = 50 and y = 530 % 480 = 50.
      o->x = (i * 37) % 320;
      o->y = (i * 53) % 480;
      bounce(o, i);
    }
  }

 private:
  void bounce(display::Object* o, int i) {
    // The target depends on where the object stands now: from below 160 it goes to 300, and from
    // 300 back to 20.
    double tx = o->x < 160 ? 300 : 20;
    transition::to(o, {.x = tx, .alpha = o->alpha < 1 ? 1.0 : 0.3, .rotation = o->rotation + 90},
                   {.time = 400.0 + (i % 7) * 100,
                    .easing = transition::Easing::InOutQuad,
                    .onComplete = [this, o, i] { bounce(o, i); }});
  }
};

}  // namespace

void registerDemoScenes() {
  scene::registerScene("dev_demo", [] { return std::make_unique<DemoScene>(); });
  scene::registerScene("dev_bench", [] { return std::make_unique<BenchScene>(); });
}
