/*
 * Shows the quit question with one bar that closes the app and one that slides the question away;
 * both check done_, so the first tap settles it.
 */
#include "frontend/ov_confirmquit.h"

#include <memory>

#include "core/state.h"
#include "core/ui.h"
#include "frontend/talk_panel.h"
#include "platform/device.h"
#include "platform/scene.h"

namespace {

class ConfirmQuitOverlay : public scene::Scene {
 public:
  void create(const scene::Params&) override {
    const Palette& p = ui::palette();
    ui::playSfx("sfx_slide");
    buildTalkPanel(view(), {"Are you sure you", 18, p.textwhite}, {"want to quit?", 18, p.textwhite},
                   {{"cancel", "art/icon_cancel.png", p.red, [this] { cancel(); }},
                    {"okay", "art/icon_okay.png", p.green, [this] { quit(); }}});
  }

 private:
  void quit() {
    if (done_) return;
    done_ = true;
    ui::logItem("Quit game");
    device::closeApp();
  }
  void cancel() {
    // Ignores a second tap while the panel slides out, and a cancel that follows OK.
    if (done_) return;
    done_ = true;
    // This flag is global and outlives the overlay, and nothing else in this class resets it.
    keyconfirmQuit = false;
    ui::logItem("Cancel quit");
    scene::hideOverlay(scene::Effect::SlideDown, 200);
  }
  bool done_ = false;
};

}  // namespace

void registerConfirmQuit() {
  scene::registerScene("ov_confirmquit", [] { return std::make_unique<ConfirmQuitOverlay>(); });
}
