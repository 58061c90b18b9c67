#pragma once
// The counters the sales tick raises in memory only: playtime, money, net worth, and for each
// finished app its sales, advert revenue and downloads, with today's sales. The suspend and exit
// handlers save them, and the tick itself every kLiveSaveSeconds of play, so a game killed on
// the dashboard loses at most that much.
#include "economy/save_batch.h"

inline constexpr int kLiveSaveSeconds = 30;

void appendLiveCounters(SaveBatch& batch);

// The time stamp that goes with the counters when the game is killed later (player.lastlogin):
// now, less a time away still waiting to be settled. A start after the kill then measures that
// wait once plus the time since this save, and never the minutes of play the counters already
// hold. With nothing waiting it is plain now.
void appendCountersStamp(SaveBatch& batch);
