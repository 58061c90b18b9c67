#pragma once
// Stars (ten milestones, saved) and game-network achievements (reported only while signed in).
// Set or unlock at the one place each milestone happens.

// Sets star n (1..10) and saves "player.starsunlocked[n]"; a star already won stays as it is.
void setStar(int n);
// Unlocks achievement n (1..10) on the game network when loggedIntoGC: "ZRQH0n" on iOS, the
// configured id on Android. Nothing is sent or remembered otherwise.
void unlockAchievement(int n);
