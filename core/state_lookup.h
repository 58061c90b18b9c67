#pragma once
// The driver's `get`: any save key or global by the name the game gives it.
//   "player.money", "player.daysales[3]", "player.apps[2].title", "player.apps[2].feature[3]",
//   "sfx", "ovID", "curappID" (a bare field of player), "newapp.title", "newfeatures[2]",
//   "constants.vernum", "categories[1].feature[2]", "shopitems[8].price", "topapps[1].appname",
//   "theme[2].gray3" (as "r,g,b,a" on 0..255).
// Flags read as numbers 0 and 1; whichPlatform as "android" or "ios".
#include <optional>
#include <string>

#include "platform/value.h"

// nullopt: no such key or global. A Value holding nothing: it exists but is absent now (an app
// slot beyond the list, no music channel, no refresh timer).
std::optional<Value> lookupState(const std::string& key);
