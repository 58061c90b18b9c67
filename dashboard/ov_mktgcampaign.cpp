/*
 * Lays a half-opaque veil over the screen and builds a talking head on it; the end of a touch
 * closes the overlay once talker_.ready is set.
 */
#include "dashboard/ov_mktgcampaign.h"

#include "core/ui.h"
#include "platform/random.h"

void CampaignOverlay::create(const scene::Params&) {
  display::Rect* v = ui::veil(view(), {0, 0, 0, 0.5});
  v->id = "veil";
  v->addTouchListener([this](const display::Touch& t) {
    if (t.phase == display::Touch::Phase::Ended && talker_.ready && !closing_) {
      closing_ = true;
      scene::hideOverlay(scene::Effect::SlideDown, 200);
    }
    // Reported as handled even when the touch is too early to close.
    return true;
  });
  talker_.build(*this, rnd::between(1, 3), 12);
}

void registerCampaignOverlay() {
  scene::registerScene("ov_mktgcampaign", [] { return std::make_unique<CampaignOverlay>(); });
}
