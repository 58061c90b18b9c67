#pragma once
// Reading one value of the save store as the game would have written it. A hand-edited or
// damaged store loads as far as it safely can: a value of the wrong type or outside its range
// reads as absent, a text keeps only the characters the game itself writes.
#include <cstddef>
#include <optional>
#include <string>

#include "platform/value.h"

// Every whole number a double holds exactly; larger counts are not ones the game can have made.
inline constexpr double kMaxWhole = 9007199254740992.0;
// Bound of the small counters (levels, stints, rates, days): far above any the game reaches.
inline constexpr int kMaxSmall = 1'000'000;
inline constexpr std::size_t kMaxStampLength = 64;

// A whole number in [lo, hi] under `key`, or nothing.
std::optional<double> savedWhole(const std::string& key, double lo, double hi);

// Names and titles hold letters, digits and spaces, at most apptitlelimit of them; anything
// else a hand edit put in is dropped rather than the whole text.
std::string savedTitle(const std::string& key);
// The same rule for a value read from elsewhere (a studio file's save).
std::string titleText(const Value& stored);

// A text of printable ASCII, at most `maxLength` long, or nothing.
std::optional<std::string> savedPrintable(const std::string& key, std::size_t maxLength);

// Whether the store holds something under `key` that a load did not take as it stands, having
// settled on `settled` instead: a value the game refuses, to be normalised in the file. (An
// absent key needs no repair.)
bool needsRepair(const std::string& key, const Value& settled);

// Only the game's own icon files ("app" + number + ".png"): a deletion removes the icon, so a
// name like "settings.json" must never get into a record.
bool isGameIconName(const std::string& name);
