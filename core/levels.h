#pragma once
// What each level needs and unlocks, and how amounts are written on screen.
#include <cstdint>
#include <string>

#include "core/app_record.h"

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

// Applies the unlocks of `level` (just reached) to player and adds what changed to `out`, for
// the caller to write with the rest of the level-up in one rewrite.
Unlocks unlockItems(int level, SaveChanges& out);
// The same, saved at once.
Unlocks unlockItems(int level);
// Applies the unlocks of every level above `fromLevel` up to the one now reached (an award can
// cross more than one) and adds what changed to `out`; the flags of all of them together.
Unlocks unlockLevelsAbove(int fromLevel, SaveChanges& out);

// "1,234,567" for 1234567; a sign and a fraction pass through. A text is read for the first
// number in it; anything around that number is dropped.
std::string addCommas(double value);
std::string addCommas(const std::string& text);
