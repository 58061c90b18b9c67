/*
 * Asks whether the studio waiting in studio_transfer may replace the present one; both bars lead
 * to answer(), which acts once and either confirms or drops the import.
 */
#include "frontend/ov_confirmimport.h"

#include <memory>

#include "core/ui.h"
#include "frontend/studio_panel.h"
#include "frontend/studio_transfer.h"
#include "platform/scene.h"

namespace {

class ConfirmImportOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override {
    const Palette& p = ui::palette();
    ui::playSfx("sfx_slide");
    buildStudioPanel(view(), "Import studio", "Replace this studio with " + params.text("name") + "?",
                     {{"cancel", "art/icon_cancel.png", p.red, [this] { answer(false); }},
                      {"okay", "art/icon_okay.png", p.green, [this] { answer(true); }}});
  }

  // The studio waiting for the answer never outlives its question (the back key, a new screen).
  void destroy() override { cancelImport(); }

  void answer(bool yes) {
    if (done_) return;
    done_ = true;
    // The hide is requested first because confirmImport() may open a notice overlay of its own
    // when the import fails.
    scene::hideOverlay(scene::Effect::SlideDown, ui::kSlideMs);
    if (yes) {
      // confirmImport() empties the waiting slot itself, so the cancelImport() in destroy() finds
      // nothing left to drop.
      confirmImport();
    } else {
      cancelImport();
    }
  }

 private:
  bool done_ = false;
};

}  // namespace

void registerConfirmImport() {
  scene::registerScene("ov_confirmimport", [] { return std::make_unique<ConfirmImportOverlay>(); });
}
