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
    button->addTouchListener([this](const display::Touch& t) {
      if (t.phase == display::Touch::Phase::Ended) {
        ++taps_;
        label_->setText("Taps: " + std::to_string(taps_));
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

}  // namespace

void registerDemoScene() {
  scene::registerScene("dev_demo", [] { return std::make_unique<DemoScene>(); });
}
