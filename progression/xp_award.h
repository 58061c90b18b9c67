#pragma once
// The experience award: counts player.xpearned into the header one point every 50 ms, with the
// level rises, energy and stars that come with it. Used by the dashboard and the shop, which
// differ only at the edges (the hooks below).
#include <functional>

#include "core/levels.h"
#include "core/main_bars.h"
#include "platform/display.h"

struct XpAwardEdges {
  double firstStepDelay = 0;             // the dashboard waits 300 ms, the shop none
  std::function<void(int star)> onStar;  // a level rise set star 2 or 8
  // After the final save, which applied and saved the unlocks of every level reached.
  std::function<void(bool leveledUp, const Unlocks& unlocked)> onFinished;
};

// Starts an award of player.xpearned on `bars` (inside `layer`, where tokens and bursts fly),
// owned by `owner` (its timers die with it). Sets addingxp until it ends.
void startXpAward(const void* owner, display::Group* layer, ui::MainBars* bars, XpAwardEdges edges);

// n energy tokens fly to the energy figure of `bars`; each arrival shows player.energy.
void energyBurst(const void* owner, display::Group* layer, ui::MainBars* bars, int n);
