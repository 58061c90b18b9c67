/*
 * Settles the time away in one pass: each finished app draws its chances, offlineSales turns them
 * into copies and revenue, and placeAmongBest ranks the result. Money and net worth get the sum
 * over the finished apps, but only the ranked three have their own counters raised. The changed
 * figures and the new stamp gather in one batch, committed last.
 */
#include "economy/offline.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/save_keys.h"
#include "core/state.h"
#include "core/time_stamp.h"
#include "economy/day_change.h"
#include "economy/rounding.h"
#include "economy/save_batch.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

// How many chances to sell the absence gives one app: one in every timedelimiter seconds, at
// random; a short absence draws from its own length.
int64_t drawChances(int64_t timegone) {
  // With a timedelimiter of 60, an absence of 600 seconds draws from 1 to 10, and one of 45
  // seconds from 1 to 45. Testing the delimiter for above 0 also keeps a zero out of the division.
  const int64_t limit = constants.timedelimiter > 0 && timegone > constants.timedelimiter
                            ? timegone / constants.timedelimiter
                            : timegone;
  // Draws are whole numbers the random source can make; beyond that (centuries away) the top is held.
  return rnd::between(1, static_cast<int>(std::min<int64_t>(limit, INT_MAX)));
}

}  // namespace

OfflinePlace offlineSales(int slot, int64_t draws) {
  const App& app = player.apps[slot];
  const int64_t rate = std::max(app.conversionrate, 0);
  OfflinePlace p;
  p.app = slot;
  // 200 draws at a rate of 3 give (600 + 50) / 100 = 6 copies; at a price of 2 they earn 12.
  p.copies = percentRounded(draws, rate);
  p.revenue = p.copies * std::max(app.price, 0);
  // The in-app part grows with the player's level and not with the copies, so an app that sold no
  // copy can still earn.
  if (app.iap == 1) p.revenue += percentRounded(std::max(player.level, 0), rate);
  if (app.ads == 1) p.revenue += percentRounded(p.copies, rate);
  return p;
}

void placeAmongBest(std::array<OfflinePlace, 3>& top, const OfflinePlace& c) {
  if (top[0].app == 0) {
    top[0] = c;
  } else if (c.revenue > top[0].revenue) {
    // Lower places move first, from the bottom up; in the other order a place would be overwritten
    // before it was copied.
    top[2] = top[1];
    top[1] = top[0];
    top[0] = c;
  } else if (c.revenue > top[1].revenue) {
    top[2] = top[1];
    top[1] = c;
  } else if (c.revenue > top[2].revenue) {
    top[2] = c;
  }
}

OfflineEarnings collectOffline() {
  OfflineEarnings e;
  if (player.timegone <= 0) return e;
  e.ran = true;
  SaveBatch batch;

  if (player.numapps > 0) {
    e.pending = true;
    const int count = std::min(player.numapps, player.apps.size());
    for (int slot = 1; slot <= count; ++slot) {
      if (!player.apps[slot].complete()) continue;
      OfflinePlace p = offlineSales(slot, drawChances(player.timegone));
      e.total += p.revenue;
      if (p.revenue > 0) placeAmongBest(e.top, p);
    }
    // Apps without revenue are not ranked, so an empty first place means that nothing was earned
    // and no notice is due.
    if (e.top[0].app != 0) {
      for (const OfflinePlace& p : e.top) {
        if (p.app == 0) continue;
        App& app = player.apps[p.app];
        app.downloads += p.copies;
        app.sales += p.revenue;
        batch.set(appKey(p.app, &App::downloads), static_cast<double>(app.downloads));
        batch.set(appKey(p.app, &App::sales), static_cast<double>(app.sales));
      }
      player.money += e.total;
      player.networth += e.total;
      batch.set(playerKey(&Player::money), static_cast<double>(player.money));
      batch.set(playerKey(&Player::networth), static_cast<double>(player.networth));
      e.credited = true;
    } else {
      e.pending = false;
    }
    // The day change gets the batch too, so what it adds is written in the same commit. It runs
    // even when the total is 0.
    checkDayChange(e.total, batch);
  }

  // Left above 0, this would be paid again by the next call.
  player.timegone = 0;
  player.lastlogin = currentTimeStamp();
  batch.set(playerKey(&Player::lastlogin), player.lastlogin);
  debuglog::print("Collected offline: " + std::to_string(e.total));
  batch.commit();
  return e;
}
