/*
 * Asks a yes/no question in a panel whose two buttons both end in choose(), which stores the
 * answer and starts the slide-down. The answer is acted on later, in hide(), by calling the scene
 * below through DashboardHooks. Because confirmed_ starts false, a hide that did not come through
 * choose() counts as a cancel.
 */
#include "dashboard/ov_confirmdelete.h"

#include "core/app_icon.h"
#include "core/dashboard_hooks.h"
#include "core/overlay_parts.h"
#include "core/state.h"
#include "core/ui.h"

void ConfirmDeleteOverlay::create(const scene::Params& params) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  int slot = static_cast<int>(params.number("appID", 0));
  // A slot without an app leaves the title empty, so the panel shows just "?".
  std::string title = player.apps.has(slot) ? player.apps[slot].title : "";
  double pw = 280, ph = 220, top = h / 2 - ph / 2;
  openPanel(view(), "sfx_slide", pw, ph);
  if (display::Image* icon = newAppIcon(view(), params.text("appIcon"), 70)) {
    icon->x = w / 2;
    icon->y = top + 50;
    icon->id = "icon";
  }
  ui::text(view(), "Are you sure you want to delete", w / 2, top + 106, 13, p.textwhite)->id = "question";
  ui::text(view(), title + "?", w / 2, top + 128, 16, p.textyellow)->id = "title";

  double barY = top + ph - 25, barW = pw / 2;
  newBarButton(view(), w / 2 + barW / 2, barY, barW, 50, p.green, "art/icon_okay.png", "ok",
               [this] { choose(true); });
  newBarButton(view(), w / 2 - barW / 2, barY, barW, 50, p.red, "art/icon_cancel.png", "cancel",
               [this] { choose(false); });
}

void ConfirmDeleteOverlay::choose(bool ok) {
  // A second tap during the 200 ms slide must not change the stored answer.
  if (closing_) return;
  closing_ = true;
  confirmed_ = ok;
  ui::removeBackdrop();
  scene::hideOverlay(scene::Effect::SlideDown, 200);
}

void ConfirmDeleteOverlay::hide(scene::Phase phase) {
  if (phase != scene::Phase::Did) return;
  ovID = ovid::kNone;
  // If the scene below has no DashboardHooks, the cast gives null and the answer is dropped.
  if (auto* dash = dynamic_cast<DashboardHooks*>(below())) {
    if (confirmed_) {
      dash->deleteApp();
    } else {
      dash->deleteCancelled();
    }
  }
}

void registerConfirmDelete() {
  scene::registerScene("ov_confirmdelete", [] { return std::make_unique<ConfirmDeleteOverlay>(); });
}
