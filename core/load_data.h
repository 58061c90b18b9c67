#pragma once
// Copying the save store into the game state at start-up.
#include <string>

// Fills player and the switches from the store, with a default for each absent or unusable
// value (some written back at once), creates the player id and the install key on the first
// start (an id already saved is kept whenever the board takes the entry names made with it),
// hands the key to the board's client once the save holds it, resubmits every finished app to
// the online board and re-derives the stars that follow from the loaded state. Runs twice per
// start-up: before initData and after it.
//
// A hand-edited or damaged store loads as far as it safely can: a value of the wrong type or
// outside its range reads as absent; a text is kept to the characters the game itself writes;
// an icon name that is not one of the game's own "app<n>.png" files reads as no icon. What it
// refuses is normalised in the file, in the same rewrite as the defaults, after the file as it
// was has been kept aside (Settings::kBeforeRepairCopy); a save that needs nothing is not
// rewritten.
void loadData();

// A new player id: "QVQV", one of 8, 9, a, b, then twelve lowercase hexadecimal digits.
std::string makeUid();

// Most app slots a store may claim; a larger "player.numapps" reads as absent.
inline constexpr int kMaxAppSlots = 99;
