#pragma once
// The game's calendar: how many days have passed since the last day change, the ageing of the
// finished apps, the end of launch and campaign boosts, and the seven-day sales record.
#include <cstdint>

class SaveBatch;

// Days since player.lastday for a local day of the month `today`: a turned month counts as 30
// days, more than 7 count as 7.
int daysPassed(int lastday, int today);

// Books `offlineTotal` (what the settlement has just credited, 0 for nothing) into the week and,
// when a day has passed, ages the apps and rolls the week. The dashboard's settlement is its
// only caller. The keys it changes go into `batch`.
void checkDayChange(int64_t offlineTotal, SaveBatch& batch);
// The same, saving at once.
void checkDayChange(int64_t offlineTotal);
