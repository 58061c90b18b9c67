#pragma once
// The app record as the save store holds it, described once: each saved field of App with its
// key, its member, what a load accepts and what it supplies when the key is absent or unusable.
// Loading, the wizard's commit, the shift after a deletion, the driver's `get` and the tests all
// run over this table, so a field added here is saved, loaded, moved and readable everywhere.
// (solditem is not saved and is not here.)
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "core/save_keys.h"
#include "core/state.h"
#include "platform/value.h"

// Keys and values to write in one rewrite (settings.setMany).
using SaveChanges = std::vector<std::pair<std::string, Value>>;

enum class AppFieldKind {
  Title,  // letters, digits and spaces (see savedTitle)
  Icon,   // one of the game's own icon files, else ""
  Whole,  // a whole number in [lo, hi]
  Flags,  // `count` entries of 0 or 1, saved as field[1]..field[count]
};

struct AppField {
  const char* name;  // the key after "player.apps[N]."
  AppMember member;
  AppFieldKind kind = AppFieldKind::Whole;
  double lo = 0;
  double hi = 0;
  double fallback = 0;              // what an absent or unusable value reads as
  const int* fallbackOf = nullptr;  // a constant read at load time instead of `fallback`
  bool writeBack = false;           // a fallback is saved at once
  int count = 0;                    // Flags only
};

// The field called `name`, or the one of `member`; nullptr when the record has none.
const AppField* findAppField(const std::string& name);
const AppField* findAppField(const AppMember& member);

// Every saved key of slot `slot` holding `app`'s values, appended to `out`.
void appendAppRecord(int slot, const App& app, SaveChanges& out);

// Slot `slot` read from the store. Fallbacks marked writeBack, and the value settled on for every
// stored one the load refuses or changes, are appended to `writeBacks`.
App readAppRecord(int slot, SaveChanges& writeBacks);

// A scalar field's value in `app` (a Flags field reads as nothing).
Value appFieldValue(const App& app, const AppField& field);
// A Flags field's entries in `app`.
const OneBased<int>& appFlags(const App& app, const AppField& field);
