/*
 * Shows a heading and a message, both handed in as scene parameters, in the studio panel with a
 * single OK bar that slides it away.
 */
#include "frontend/ov_studionotice.h"

#include <memory>

#include "core/ui.h"
#include "frontend/studio_panel.h"
#include "platform/scene.h"

namespace {

class StudioNoticeOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override {
    ui::playSfx("sfx_slide");
    // The handler captures nothing, so it does not depend on this scene object.
    buildStudioPanel(view(), params.text("heading"), params.text("message"),
                     {{"okay", "art/icon_okay.png", ui::palette().green,
                       [] { scene::hideOverlay(scene::Effect::SlideDown, ui::kSlideMs); }}});
  }
};

}  // namespace

void registerStudioNotice() {
  scene::registerScene("ov_studionotice", [] { return std::make_unique<StudioNoticeOverlay>(); });
}
