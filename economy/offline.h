#pragma once
// Offline earnings: the time away (player.timegone) turned into sales for every finished app in
// one lump. The dashboard calls collectOffline when it is entered and on every tick; only the
// first call after a start or a resume finds time to settle.
#include <array>
#include <cstdint>

struct OfflinePlace {
  int app = 0;          // slot of the app, 0 for an empty place
  int64_t copies = 0;   // copies it sold while the player was away
  int64_t revenue = 0;  // what they earned
  bool operator==(const OfflinePlace&) const = default;
};

struct OfflineEarnings {
  bool ran = false;                   // there was time to settle (timegone above 0)
  bool pending = false;               // apps earned something: the notice is to be shown
  bool credited = false;              // money was credited (the dashboard rewrites its header)
  int64_t total = 0;                  // offlineTotal: every app's earnings together
  std::array<OfflinePlace, 3> top{};  // the three best earners, best first
};

// Settles player.timegone: credits money and net worth, adds the three best apps' copies and
// revenue to their own counters, runs the day change, clears timegone and renews lastlogin. A
// timegone of 0 or below (nothing waiting, or a clock set back) changes nothing.
OfflineEarnings collectOffline();

// One app's offline sales for `draws` seconds' worth of chances (what collectOffline draws).
OfflinePlace offlineSales(int slot, int64_t draws);

// Places `candidate` among the best three (ties stay below the earlier app).
void placeAmongBest(std::array<OfflinePlace, 3>& top, const OfflinePlace& candidate);
