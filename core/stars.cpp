#include "core/stars.h"

#include <string>

#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/config.h"
#include "platform/gamenetwork.h"
#include "platform/log.h"

void winStar(int n, const std::function<void(const std::string& key, int value)>& save) {
  if (n < 1 || n > kStarCount) return;
  if (player.starsunlocked.size() < kStarCount) player.starsunlocked.resize(kStarCount, 0);
  int& star = player.starsunlocked[n];
  // A won star is never taken back, and one already saved needs no second rewrite of the file.
  if (star == 1) return;
  star = 1;
  save(listKey(&Player::starsunlocked, n), 1);
}

void setStar(int n) {
  winStar(n, [](const std::string& key, int value) { settings.set(key, value); });
}

bool starWon(int n) {
  return player.starsunlocked.has(n) && player.starsunlocked[n] == 1;
}

int starsWon() {
  int won = 0;
  for (int n = 1; n <= kStarCount; ++n) won += starWon(n);
  return won;
}

void unlockAchievement(int n) {
  if (n < 1 || n > 10 || !loggedIntoGC) return;
  // The ids are settings of the build, one list per platform (iOS's are "ZRQH01" to "ZRQH10");
  // without one there is nothing to report.
  const std::string id = config::text("gamenetwork.achievements[" + std::to_string(n - 1) + "]", "");
  if (id.empty()) {
    debuglog::print("No achievement id configured for " + std::to_string(n));
    return;
  }
  gamenetwork::unlockAchievement(id);
}
