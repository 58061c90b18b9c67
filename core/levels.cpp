/*
 * Applies what a new level unlocks to the player's limits, and formats numbers with thousands
 * separators. Unlocks change player at once, while the matching save entries go to a list that the
 * caller writes, except in the one-argument unlockItems, which saves by itself. The catalogue must
 * be built first, because feature counts rise only up to its sizes.
 */
#include "core/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/numbers.h"

// Grows by 10 a level: 20 at level 1, 30 at level 2, 110 at level 10.
int64_t findXP(int64_t level) {
  return 20 + (level - 1) * 10;
}

namespace {

struct LevelUnlock {
  int level;
  bool category, features;
  int newitems;
  bool price;
};

// Levels not listed unlock nothing.
constexpr LevelUnlock kUnlocks[] = {
    {2, true, true, 0, false},   {3, false, false, 1, true},  {4, false, false, 1, true},
    {5, true, true, 0, false},   {6, false, false, 1, true},  {7, false, false, 0, true},
    {8, false, false, 1, true},  {9, false, false, 0, true},  {10, false, true, 1, true},
    {11, false, false, 1, true}, {12, false, false, 1, true}, {14, false, false, 0, true},
    {15, false, true, 1, true},  {16, false, false, 0, true}, {19, false, false, 0, true},
    {20, false, false, 1, true}, {21, false, false, 0, true}, {25, false, false, 0, true},
    {27, false, false, 0, true}, {29, false, false, 0, true}, {30, false, false, 0, true},
};

constexpr int kMaxCategories = 5;
// Nineteen rows raise the price skill, so a start at 1 reaches 20 at level 30.
constexpr int kMaxPrice = 20;

}  // namespace

// Call once per level gained: a repeat raises the limits again until they are full.
Unlocks unlockItems(int level, SaveChanges& out) {
  Unlocks result;
  const LevelUnlock* row = nullptr;
  for (const auto& u : kUnlocks) {
    if (u.level == level) row = &u;
  }
  if (!row) return result;

  if (row->category) {
    result.newcat = 1;  // announced even when the limit stopped the rise
    if (player.skill_cat_limit < kMaxCategories) {
      ++player.skill_cat_limit;
      out.emplace_back(playerKey(&Player::skill_cat_limit), player.skill_cat_limit);
    }
  }
  if (row->features) {
    result.newfeatures = 1;
    for (int c = 1; c <= categories.size() && c <= player.catfeatures.size(); ++c) {
      // Features rise at levels 2, 5, 10 and 15, so a count of 3 ends at 7, which fills the
      // seven-feature categories.
      if (player.catfeatures[c] < categories[c].feature.size()) {
        ++player.catfeatures[c];
        out.emplace_back(listKey(&Player::catfeatures, c), player.catfeatures[c]);
      }
    }
  }
  result.newitems = row->newitems;
  // Unlike categories, a price rise is announced only when it happens.
  if (row->price && player.skill_price < kMaxPrice) {
    ++player.skill_price;
    out.emplace_back(playerKey(&Player::skill_price), player.skill_price);
    result.newprices = 1;
  }
  return result;
}

Unlocks unlockItems(int level) {
  SaveChanges changes;
  Unlocks result = unlockItems(level, changes);
  if (!changes.empty()) settings.setMany(changes);
  return result;
}

// Needs player.level already raised. From 3 to 5 it applies levels 4 and 5. The results merge by
// maximum, so two levels with one new item each still report 1.
Unlocks unlockLevelsAbove(int fromLevel, SaveChanges& out) {
  Unlocks all;
  for (int level = fromLevel + 1; level <= player.level; ++level) {
    Unlocks one = unlockItems(level, out);
    all.newcat = std::max(all.newcat, one.newcat);
    all.newfeatures = std::max(all.newfeatures, one.newfeatures);
    all.newitems = std::max(all.newitems, one.newitems);
    all.newprices = std::max(all.newprices, one.newprices);
  }
  return all;
}

namespace {

std::string numberText(double value) {
  if (!std::isfinite(value)) return "";
  if (value == 0) return "0";  // also -0
  // The largest double has 309 digits before the point, so sign and terminator fit too.
  char buffer[400];
  if (value == std::floor(value)) {
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
  }
  return numbers::shortestFixed(value);
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// Formats the first number in the text and drops the rest: "-1234.50 coins" becomes "-1,234.50".
// Text without digits gives "".
std::string addCommas(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() && !isDigit(text[start])) ++start;
  if (start == text.size()) return "";
  bool negative = start > 0 && text[start - 1] == '-';
  std::size_t end = start;
  while (end < text.size() && isDigit(text[end])) ++end;
  std::string whole = text.substr(start, end - start);
  std::string fraction;
  if (end + 1 < text.size() && text[end] == '.' && isDigit(text[end + 1])) {
    std::size_t f = end + 1;
    while (f < text.size() && isDigit(text[f])) ++f;
    fraction = text.substr(end, f - end);
  }
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in when the digits left are a multiple of three; i > 0 keeps "123456" from
    // starting with one.
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(whole[i]);
  }
  return (negative ? "-" : "") + grouped + fraction;
}

std::string addCommas(double value) {
  return addCommas(numberText(value));
}
