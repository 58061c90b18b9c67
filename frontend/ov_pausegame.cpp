#include "frontend/ov_pausegame.h"

#include <memory>

#include "core/state.h"
#include "core/ui.h"
#include "frontend/talk_panel.h"
#include "platform/scene.h"

namespace {

class PauseGameOverlay : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    const Palette& p = ui::palette();
    ui::playSfx("sfx_slide");
    buildTalkPanel(view(), {"Game paused", 24, p.textyellow}, {"Tap below to resume", 14, p.textwhite},
                   {{"okay", "art/icon_okay.png", p.green, [this] { resume(); }}});
  }

 private:
  void resume() {
    if (closing_) return;
    closing_ = true;
    // The back key may answer again at once: the player has just closed the pause by hand.
    keyallowBack = true;
    keyconfirmGame = false;
    ui::removeBackdrop();
    scene::hideOverlay(scene::Effect::SlideDown, 200);
  }
  bool closing_ = false;
};

}  // namespace

void registerPauseGame() {
  scene::registerScene("ov_pausegame", [] { return std::make_unique<PauseGameOverlay>(); });
}
