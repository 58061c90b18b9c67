#pragma once
// What each level needs and unlocks, and how amounts are written on screen.
#include <cstdint>
#include <string>

// Experience that `level` needs: 20 at level 1, then 10 more per level.
int64_t findXP(int64_t level);

// What reaching a level brought, for the level-up overlay (each 0 or 1).
struct Unlocks {
  int newcat = 0;
  int newfeatures = 0;
  int newitems = 0;
  int newprices = 0;
  bool operator==(const Unlocks&) const = default;
};

// Applies the unlocks of `level` (just reached) to player and saves what changed.
Unlocks unlockItems(int level);

// "1,234,567" for 1234567; a sign and a fraction pass through. A text is read for the first
// number in it; anything around that number is dropped.
std::string addCommas(double value);
std::string addCommas(const std::string& text);
