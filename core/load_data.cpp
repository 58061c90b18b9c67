#include "core/load_data.h"

#include "core/app_record.h"
#include "core/catalogue.h"
#include "core/leaderboard_logic.h"
#include "core/player_record.h"
#include "core/save_keys.h"
#include "core/save_reading.h"
#include "core/settings.h"
#include "core/stars.h"
#include "core/state.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/numbers.h"
#include "platform/random.h"

namespace {

std::string numberText(double n) {
  return numbers::shortest(n);
}

void readSwitch(int& into, const char* key, SaveChanges& repairs) {
  auto n = savedWhole(key, 0, 1);
  into = n ? static_cast<int>(*n) : 1;
  if (needsRepair(key, into)) repairs.emplace_back(key, into);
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

void deriveStars(SaveChanges& saves) {
  const bool rules[10] = {
      player.numapps > 0 && player.apps.has(1) && player.apps[1].complete(),
      player.level >= 3,
      owns(shoprow::kAppShopTier1),
      player.networth >= 10000,
      owns(shoprow::kCityView),
      owns(shoprow::kAppShopTier3),
      owns(shoprow::kBeachView),
      player.level >= 25,
      owns(shoprow::kAppShopTier5),
      player.networth >= 1000000,
  };
  for (int n = 1; n <= 10; ++n) {
    if (rules[n - 1]) winStar(n, [&](const std::string& key, int value) { saves.emplace_back(key, value); });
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
  SaveChanges writeBacks;
  readSwitch(sfx, "sfx", writeBacks);
  readSwitch(music, "music", writeBacks);
  readSwitch(vibrate, "vibrate", writeBacks);
  readPlayerRecord(writeBacks);
  player.apps = OneBased<App>(player.numapps);
  for (int slot = 1; slot <= player.numapps; ++slot) {
    player.apps[slot] = readAppRecord(slot, writeBacks);
  }
  settings.keepBeforeRepair(writeBacks);
  deriveStars(writeBacks);
  // The defaults a load supplies for absent keys, the values it normalises and the stars it
  // finds won, in one rewrite. The board ties this player's entries to the key that first
  // writes them, so the key goes to the board's client only once the file holds it (the store
  // in sync with the file, or this rewrite done): a start killed, or refused its write, before
  // that would leave them tied to a key that no later start knows.
  const bool keyOnDisk =
      settings.inSync() && settings.get(playerKey(&Player::installkey)) == Value(player.installkey);
  const bool written = !writeBacks.empty() && settings.setMany(writeBacks);
  if (!player.installkey.empty() && (keyOnDisk || written)) leaderboard::setInstallKey(player.installkey);
  for (int slot = 1; slot <= player.numapps; ++slot) resubmit(slot, player.apps[slot]);
}
