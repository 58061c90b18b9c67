#include "frontend/tutorial.h"

#include "core/save_keys.h"
#include "core/settings.h"
#include "core/stars.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/scene.h"

void nextTutorial(const std::function<void()>& redrawStars) {
  // The step is taken when its balloon opens: a balloon that waits behind another overlay and
  // dies with the screen leaves the counter where it was, so the step comes again.
  scene::Params p = scene::Params().set("whichpart", player.tutorial + 1).set("main", 1);
  scene::showOverlay("ov_tutorial", ui::overlayOpening(nullptr, p, [redrawStars] {
                       player.tutorial += 1;
                       settings.set(playerKey(&Player::tutorial), player.tutorial);
                       if (player.tutorial == 5) {
                         unlockAchievement(1);
                         setStar(1);
                         if (redrawStars) redrawStars();
                       }
                     }));
}
