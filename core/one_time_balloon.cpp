#include "core/one_time_balloon.h"

#include "core/settings.h"
#include "core/ui.h"
#include "platform/scene.h"

void showOneTimeBalloon(int whichpart, int& flag, const std::string& key) {
  int* f = &flag;
  scene::showOverlay("ov_tutorial",
                     ui::overlayOpening(nullptr, scene::Params().set("whichpart", whichpart), [f, key] {
                       *f = 1;
                       settings.set(key, 1);
                     }));
}
