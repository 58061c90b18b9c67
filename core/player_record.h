#pragma once
// The saved single values and lists of `player`, described once: key, member, what a load
// accepts and the default it supplies. Loading, the driver's `get` and the tests run over these
// tables; the screens save each value under its key (core/save_keys.h) when they change it.
#include <cstdint>
#include <string>
#include <variant>

#include "core/app_record.h"
#include "core/save_keys.h"
#include "core/state.h"
#include "platform/value.h"

// How a load reads a value, and where its default comes from when the key is absent or unusable.
enum class PlayerRead {
  Title,      // savedTitle; default ""
  Printable,  // printable ASCII up to kMaxStampLength; default ""
  Uid,        // kept when the board would accept it, else a new id (saved)
  Key,        // the install key: kept when 64 lowercase hex digits, else a new secret one (saved)
  Stamp,      // printable; default the time stamp of the start-up (saved)
  Whole,      // a whole number in [lo, hi]; default `fallback`
  NetWorth,   // Whole; default the money just loaded
  NextXp,     // Whole; default what the loaded level needs
  AppCount,   // Whole; default the number of slots holding a title
  Today,      // Whole; default the day of the month of the start-up (saved)
};

struct PlayerField {
  const char* name;  // the key after "player."
  PlayerMember member;
  PlayerRead read = PlayerRead::Whole;
  double lo = 0;
  double hi = 0;
  double fallback = 0;
  const int* hiOf = nullptr;  // a constant read at load time instead of `hi`
};

// One of the saved lists ("player.daysales[1]".."player.daysales[7]").
struct PlayerList {
  const char* name;
  PlayerListMember member;
  int count = 0;  // 0: as many as the catalogue has rows (initData reads these)
  double lo = 0;
  double hi = 0;
  int ownedAtStart = 0;  // entries 1..ownedAtStart default to 1, the rest to 0
};

// The entry of the table by its name or its member, or nullptr.
const PlayerField* findPlayerField(const std::string& name);
const PlayerField* findPlayerField(const PlayerMember& member);
const PlayerList* findPlayerList(const std::string& name);
const PlayerList* findPlayerList(const PlayerListMember& member);

Value playerFieldValue(const PlayerField& field);
// Entry `index` of the list as a number; nothing when the list has no such entry.
Value playerListValue(const PlayerList& list, long long index);

// Every single value and every list entry of player, as keys and values to save.
void appendPlayerRecord(SaveChanges& out);

// Reads every single value and the lists this table sizes (count above 0), in order. Defaults
// that are saved at once, and the value settled on for every stored one the load refuses or
// changes (so that the file is normalised), are appended to `writeBacks`.
void readPlayerRecord(SaveChanges& writeBacks);
