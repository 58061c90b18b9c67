/*
 * Copies the figures that change during play from the player state into a batch that the caller
 * owns and commits. appendLiveCounters only reads the player, while appendCountersStamp renews
 * player.lastlogin before adding it, so memory and the batch hold the same stamp.
 */
#include "economy/live_counters.h"

#include <algorithm>

#include "core/save_keys.h"
#include "core/state.h"
#include "core/time_stamp.h"
#include "platform/clock.h"

void appendLiveCounters(SaveBatch& batch) {
  batch.set(playerKey(&Player::playtime), static_cast<double>(player.playtime));
  batch.set(playerKey(&Player::money), static_cast<double>(player.money));
  batch.set(playerKey(&Player::networth), static_cast<double>(player.networth));
  // Slots count from 1, and the smaller of the two sizes keeps the loop inside the app list.
  const int count = std::min(player.numapps, player.apps.size());
  bool anyComplete = false;
  for (int slot = 1; slot <= count; ++slot) {
    const App& app = player.apps[slot];
    if (!app.complete()) continue;
    anyComplete = true;
    batch.set(appKey(slot, &App::sales), static_cast<double>(app.sales));
    batch.set(appKey(slot, &App::adrevenue), static_cast<double>(app.adrevenue));
    batch.set(appKey(slot, &App::downloads), static_cast<double>(app.downloads));
  }
  if (anyComplete && player.daysales.has(player.whichdaysales)) {
    batch.set(listKey(&Player::daysales, player.whichdaysales),
              static_cast<double>(player.daysales[player.whichdaysales]));
  }
}

void appendCountersStamp(SaveBatch& batch) {
  // With now at 10000 and 600 seconds still waiting, the stamp says 9400. A start at 10050 then
  // measures 650.
  player.lastlogin = timeStampOf(gameclock::now() - player.timegone);
  batch.set(playerKey(&Player::lastlogin), player.lastlogin);
}
