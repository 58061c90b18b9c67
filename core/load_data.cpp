#include "core/load_data.h"

#include "core/app_record.h"
#include "core/leaderboard_logic.h"
#include "core/player_record.h"
#include "core/save_keys.h"
#include "core/save_reading.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace {

std::string numberText(double n) {
  return numbers::shortest(n);
}

void readSwitch(int& into, const char* key) {
  auto n = savedWhole(key, 0, 1);
  into = n ? static_cast<int>(*n) : 1;
}

void resubmit(int slot, const App& a) {
  debuglog::print("App " + std::to_string(slot) + ": conversion rate " + std::to_string(a.conversionrate) +
                  ", lifectr " + std::to_string(a.lifectr) + ", lifespan " + std::to_string(a.lifespan));
  // An app still being coded (a new one, or an update under way) is not on sale, so it is not
  // put on the chart either.
  if (!a.complete()) return;
  auto score = appScore(a);
  if (!score || *score <= 1) return;
  debuglog::print("Submitting " + a.title + ", score: " + numberText(*score));
  submitApp(a, *score);
}

bool owns(int item) {
  return player.items.has(item) && player.items[item] == 1;
}

void deriveStars(SaveChanges& saves) {
  const bool rules[10] = {
      player.numapps > 0 && player.apps.has(1) && player.apps[1].complete(),
      player.level >= 3,
      owns(8),
      player.networth >= 10000,
      owns(16),
      owns(10),
      owns(22),
      player.level >= 25,
      owns(12),
      player.networth >= 1000000,
  };
  for (int n = 1; n <= 10; ++n) {
    auto& star = player.starsunlocked[n];
    // A won star is never taken back; one already saved as won needs no second rewrite.
    if (!rules[n - 1] || star == 1) continue;
    star = 1;
    saves.emplace_back(listKey("player.starsunlocked", n), 1);
  }
}

}  // namespace

std::string makeUid() {
  std::string uid = "QVQVyxxxxxxxxxxxx";
  static const char kHex[] = "0123456789abcdef";
  for (char& c : uid) {
    if (c == 'x') c = kHex[rnd::between(0, 15)];
    if (c == 'y') c = kHex[rnd::between(8, 11)];
  }
  return uid;
}

void loadData() {
  readSwitch(sfx, "sfx");
  readSwitch(music, "music");
  readSwitch(vibrate, "vibrate");
  SaveChanges writeBacks;
  readPlayerRecord(writeBacks);
  player.apps = OneBased<App>(player.numapps);
  for (int slot = 1; slot <= player.numapps; ++slot) {
    player.apps[slot] = readAppRecord(slot, writeBacks);
  }
  for (int slot = 1; slot <= player.numapps; ++slot) resubmit(slot, player.apps[slot]);
  deriveStars(writeBacks);
  // The defaults a load supplies for absent keys and the stars it finds won, in one rewrite.
  if (!writeBacks.empty()) settings.setMany(writeBacks);
}
