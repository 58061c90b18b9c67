/*
 * Tells the player why no further app can be made, choosing the message by player.skill_app_limit.
 * Below 15 it shows two tier pictures with an arrow between them, the first picked by
 * appShopTier(); from 15 up it shows text alone. Its one button just closes the panel and changes
 * no player data.
 */
#include "dashboard/ov_upgradeappshop.h"

#include "core/overlay_parts.h"
#include "core/state.h"
#include "core/ui.h"

int appShopTier(int appLimit) {
  switch (appLimit) {
    case 7:
      return 2;
    case 9:
      return 3;
    case 11:
      return 4;
    case 13:
      return 5;
    // A limit between the listed ones lands here too: 8 gives tier 1, not the tier of 7.
    default:
      return 1;
  }
}

void UpgradeAppShopOverlay::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  double pw = 290, ph = 210, top = h / 2 - ph / 2;
  openPanel(view(), "sfx_error", pw, ph);

  // The last listed limit, 13, is tier 5 and shows pictures 5 and 6, so 15 needs no case in
  // appShopTier().
  if (player.skill_app_limit < 15) {
    ui::text(view(), "Oops! You will need to upgrade your", w / 2, top + 26, 13, p.textwhite)->id = "line1";
    ui::text(view(), "AppShop account to publish more apps.", w / 2, top + 46, 13, p.textwhite)->id = "line2";
    int t = appShopTier(player.skill_app_limit);
    const char* ids[2] = {"tier_now", "tier_next"};
    for (int k = 0; k < 2; ++k) {
      // With a limit of 9, t is 3: picture 3 goes 70 left of centre and picture 4 goes 70 right.
      if (display::Image* tier =
              display::newImage(view(), "art/icon_appshop" + std::to_string(t + k) + ".png")) {
        tier->x = w / 2 + (k ? 70 : -70);
        tier->y = top + 105;
        tier->id = ids[k];
      }
    }
    if (display::Image* arrow = display::newImage(view(), "art/icon_arrow.png")) {
      arrow->x = w / 2;
      arrow->y = top + 105;
    }
  } else {
    ui::text(view(), "Oops! You've reached the app limit!", w / 2, top + 60, 14, p.textyellow)->id = "line1";
    ui::text(view(), "Only " + std::to_string(player.skill_app_limit) + " apps are allowed.", w / 2, top + 90,
             14, p.textyellow)
        ->id = "line2";
  }
  newBarButton(view(), w / 2, top + ph - 25, pw, 50, p.green, "art/icon_okay.png", "ok", [this] {
    if (closing_) return;
    closing_ = true;
    ui::removeBackdrop();
    scene::hideOverlay(scene::Effect::SlideDown, 200);
  });
}

void registerUpgradeAppShop() {
  scene::registerScene("ov_upgradeappshop", [] { return std::make_unique<UpgradeAppShopOverlay>(); });
}
