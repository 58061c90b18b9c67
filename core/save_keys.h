#pragma once
// The one way to spell a save key (see core/settings.h for the scheme):
//   appKey(3, "title")             "player.apps[3].title"
//   appKey(3, "feature", 2)        "player.apps[3].feature[2]"
//   listKey("player.daysales", 3)  "player.daysales[3]"
// Slots and indices are decimal without leading zeros, counted from 1.
#include <string>
#include <string_view>

// This install's own key for the board: 64 lowercase hexadecimal digits, a secret.
inline constexpr const char* kInstallKey = "player.installkey";

std::string listKey(std::string_view list, long long index);
std::string appKey(long long slot, std::string_view field);
std::string appKey(long long slot, std::string_view list, long long index);
