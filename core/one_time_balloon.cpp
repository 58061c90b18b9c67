/*
 * Works out the save key up front, then sets the flag in player and in the store from the
 * overlay's opening callback, without testing it first.
 */
#include "core/one_time_balloon.h"

#include "core/save_keys.h"
#include "core/settings.h"
#include "core/ui.h"
#include "platform/scene.h"

void showOneTimeBalloon(int whichpart, int Player::*flag) {
  const std::string key = playerKey(flag);
  scene::showOverlay("ov_tutorial",
                     ui::overlayOpening(nullptr, scene::Params().set("whichpart", whichpart), [flag, key] {
                       player.*flag = 1;
                       settings.set(key, 1);
                     }));
}
