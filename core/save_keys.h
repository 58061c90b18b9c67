#pragma once
// The one way to spell a save key (see core/settings.h for the scheme). A saved value of the game
// state is named by its member, so a key can only be one the record tables save
// (core/player_record.cpp, core/app_record.cpp) and a misspelt one does not compile:
//   playerKey(&Player::money)        "player.money"
//   listKey(&Player::daysales, 3)    "player.daysales[3]"
//   appKey(3, &App::title)           "player.apps[3].title"
//   appKey(3, &App::feature, 2)      "player.apps[3].feature[2]"
// A member that no table saves (a flag of the screen flow) throws std::logic_error. The forms that
// take a name are for the tables themselves and the driver, which read keys by name. Slots and
// indices are decimal without leading zeros, counted from 1.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "core/state.h"

// The members of Player and App that a record table may save.
using PlayerMember = std::variant<std::string Player::*, int Player::*, int64_t Player::*>;
using PlayerListMember = std::variant<OneBased<int64_t> Player::*, OneBased<int> Player::*>;
using AppMember = std::variant<std::string App::*, int App::*, int64_t App::*, OneBased<int> App::*>;

std::string playerKey(const PlayerMember& field);
std::string listKey(const PlayerListMember& list, long long index);
std::string appKey(long long slot, const AppMember& field);
std::string appKey(long long slot, OneBased<int> App::*list, long long index);

std::string playerKey(std::string_view name);  // "player." + name
std::string listKey(std::string_view list, long long index);
std::string appKey(long long slot, std::string_view field);
std::string appKey(long long slot, std::string_view list, long long index);

// What follows "player." in `key`; nothing when the key is not one of player's.
std::optional<std::string> playerKeyName(const std::string& key);
