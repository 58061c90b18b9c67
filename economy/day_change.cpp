#include "economy/day_change.h"

#include <algorithm>
#include <climits>
#include <string>

#include "core/catalogue.h"
#include "core/save_keys.h"
#include "core/state.h"
#include "economy/rounding.h"
#include "economy/save_batch.h"
#include "platform/clock.h"
#include "platform/random.h"

namespace {

int64_t& daySlot(int slot) {
  return player.daysales[slot];
}

void saveSlot(int slot, SaveBatch& batch) {
  batch.set(listKey(&Player::daysales, slot), static_cast<double>(daySlot(slot)));
}

// The oldest day drops out and slot 7 is emptied for the new one.
void shiftWeek(int64_t newest, SaveBatch& batch) {
  for (int k = 1; k <= 6; ++k) {
    daySlot(k) = daySlot(k + 1);
    saveSlot(k, batch);
  }
  daySlot(7) = newest;
  saveSlot(7, batch);
}

// The parts of `total` for `days` missed days: each day but the last a random share of what is
// left, the last all of it. Once nothing is left (or nothing was earned) a day's part is 0.
class Spread {
 public:
  Spread(int64_t total, int days) : left_(total), daysLeft_(days) {}
  int64_t next() {
    --daysLeft_;
    int64_t part = 0;
    if (daysLeft_ == 0) {
      part = left_;
    } else if (left_ >= 1) {
      part = left_ <= INT_MAX ? rnd::between(1, static_cast<int>(left_))
                              : 1 + static_cast<int64_t>(rnd::unit() * static_cast<double>(left_));
      part = std::min(part, left_);
    }
    left_ -= part;
    return part;
  }

 private:
  int64_t left_;
  int daysLeft_;
};

void ageApps(int days, SaveBatch& batch) {
  const int count = std::min(player.numapps, player.apps.size());
  for (int slot = 1; slot <= count; ++slot) {
    App& app = player.apps[slot];
    if (!app.complete()) continue;
    app.lifectr += days;
    if (app.lifectr > app.lifespan) {
      // Past its life: one step of decay per day change, however many days it spans.
      app.lifectr = app.lifespan;
      if (app.conversionrate > 1) {
        --app.conversionrate;
        app.lastconversionrate = app.conversionrate;
        batch.set(appKey(slot, &App::conversionrate), app.conversionrate);
        batch.set(appKey(slot, &App::lastconversionrate), app.lastconversionrate);
      }
      if (app.downloads > 100) {
        app.downloads -= percentRounded(app.downloads, 5);
        batch.set(appKey(slot, &App::downloads), static_cast<double>(app.downloads));
      }
    }
    batch.set(appKey(slot, &App::lifectr), app.lifectr);
    if (app.conversionrate != app.lastconversionrate) {
      app.conversionrate = app.lastconversionrate;
      batch.set(appKey(slot, &App::conversionrate), app.conversionrate);
    }
  }
  // The campaign can be bought again once no boost runs: its taken-flag goes back to 0.
  // (Writing 1 here would mark it taken and hide it from the shop for good after the first
  // launch boost ended, whether or not it was ever bought.) It is judged by what runs now, not
  // by a boost seen to end: an app past its life ends its boost by decay without falling back,
  // and a campaign bought while no app was finished started none.
  bool boostRuns = false;
  for (int slot = 1; slot <= count; ++slot) {
    const App& app = player.apps[slot];
    boostRuns |= app.conversionrate != app.lastconversionrate;
  }
  if (!boostRuns && player.items.has(shoprow::kCampaign) && player.items[shoprow::kCampaign] != 0) {
    player.items[shoprow::kCampaign] = 0;
    batch.set(listKey(&Player::items, shoprow::kCampaign), 0);
  }
}

void rollWeek(int64_t total, int days, SaveBatch& batch) {
  int& w = player.whichdaysales;
  const int w0 = w;
  if (days == 1) {
    if (w < 7) {
      ++w;
      daySlot(w) += total;
      saveSlot(w, batch);
    } else {
      shiftWeek(total, batch);
    }
    batch.set(playerKey(&Player::whichdaysales), w);
    return;
  }
  Spread spread(total, days);
  if (w0 < 7 && w0 + days <= 7) {
    for (int d = 0; d < days; ++d) {
      daySlot(w) += spread.next();
      saveSlot(w, batch);
      ++w;
    }
    batch.set(playerKey(&Player::whichdaysales), w);
  } else if (w0 < 7) {
    for (; w < 7; ++w) {
      daySlot(w) = spread.next();
      saveSlot(w, batch);
    }
    for (int d = 0; d < w0 + days - 7; ++d) shiftWeek(spread.next(), batch);
    batch.set(playerKey(&Player::whichdaysales), w);
  } else {
    for (int d = 0; d < days; ++d) shiftWeek(spread.next(), batch);
  }
}

// A week record that a damaged save left short, or a current day outside it, is made whole
// before anything is booked into it.
void repairWeek(SaveBatch& batch) {
  if (player.daysales.size() < 7) player.daysales.resize(7, 0);
  if (player.whichdaysales < 1 || player.whichdaysales > 7) {
    player.whichdaysales = std::clamp(player.whichdaysales, 1, 7);
    batch.set(playerKey(&Player::whichdaysales), player.whichdaysales);
  }
}

}  // namespace

int daysPassed(int lastday, int today) {
  int days = 0;
  if (today >= lastday) {
    days = today - lastday;
  } else {
    days = lastday <= 30 ? (30 - lastday) + today : today;
  }
  return std::min(days, 7);
}

void checkDayChange(int64_t offlineTotal, SaveBatch& batch) {
  repairWeek(batch);
  const int today = gameclock::toFields(gameclock::now()).day;
  const int days = daysPassed(player.lastday, today);
  if (days <= 0) {
    daySlot(player.whichdaysales) += offlineTotal;
    saveSlot(player.whichdaysales, batch);
    return;
  }
  player.lastday = today;
  batch.set(playerKey(&Player::lastday), today);
  ageApps(days, batch);
  rollWeek(offlineTotal, days, batch);
}

void checkDayChange(int64_t offlineTotal) {
  SaveBatch batch;
  checkDayChange(offlineTotal, batch);
  batch.commit();
}
