#pragma once
// Stars (ten milestones, saved) and game-network achievements (reported only while signed in).
// Set or unlock at the one place each milestone happens.

#include <functional>
#include <string>

inline constexpr int kStarCount = 10;

// Wins star n (1..10): marks it and hands `save` the key and value to write. A star already won
// stays as it is and saves nothing (a won star is never taken back); so does an n out of range.
void winStar(int n, const std::function<void(const std::string& key, int value)>& save);
// Wins star n and saves "player.starsunlocked[n]" at once.
void setStar(int n);
// True when star n is won.
bool starWon(int n);
// How many of the ten stars are won.
int starsWon();
// Unlocks achievement n (1..10) on the game network when loggedIntoGC, under the id the settings
// of the build give it (gamenetwork.achievements; on iOS "ZRQH01" to "ZRQH10"). Nothing is sent or
// remembered otherwise.
void unlockAchievement(int n);
