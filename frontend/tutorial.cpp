#include "frontend/tutorial.h"

#include "core/settings.h"
#include "core/stars.h"
#include "core/state.h"
#include "platform/scene.h"

void nextTutorial(const std::function<void()>& redrawStars) {
  player.tutorial += 1;
  settings.set("player.tutorial", player.tutorial);
  if (player.tutorial == 5) {
    unlockAchievement(1);
    setStar(1);
    if (redrawStars) redrawStars();
  }
  scene::showOverlay("ov_tutorial", {.effect = scene::Effect::ZoomFade,
                                     .time = 200,
                                     .params = scene::Params().set("whichpart", player.tutorial)});
}
