#include "core/stars.h"

#include <string>

#include "core/settings.h"
#include "core/state.h"
#include "platform/config.h"
#include "platform/gamenetwork.h"
#include "platform/log.h"

void setStar(int n) {
  if (n < 1 || n > 10) return;
  if (player.starsunlocked.size() < 10) player.starsunlocked.resize(10, 0);
  int& star = player.starsunlocked[n];
  // A won star is never taken back, and one already saved needs no second rewrite of the file.
  if (star == 1) return;
  star = 1;
  settings.set("player.starsunlocked[" + std::to_string(n) + "]", 1);
}

void unlockAchievement(int n) {
  if (n < 1 || n > 10 || !loggedIntoGC) return;
  std::string id;
  if (whichPlatform == Platform::ios) {
    id = n < 10 ? "ZRQH0" + std::to_string(n) : "ZRQH" + std::to_string(n);
  } else {
    // Android's ids are settings of the build; without one there is nothing to report.
    id = config::text("gamenetwork.achievements[" + std::to_string(n - 1) + "]", "");
    if (id.empty()) {
      debuglog::print("No achievement id configured for " + std::to_string(n));
      return;
    }
  }
  gamenetwork::unlockAchievement(id);
}
