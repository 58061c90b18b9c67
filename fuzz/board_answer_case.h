#pragma once
// One fuzz case of the board's answer to a fetch: any bytes as the body, read by the client's
// parser and, when it takes them, handed to the game as getScoreHandler would get them. Besides
// not crashing: a refused answer yields nothing and changes nothing; an accepted one holds only
// entries the board itself would accept, best first, each name once, and reads back the same
// when written out again; the game's chart then has one row per entry and each of the player's
// apps the rank of its own entry (or the rank it had).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/leaderboard_logic.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"
#include "fuzz/sandbox.h"
#include "platform/services/leaderboard_http.h"
#include "platform/services/leaderboard_rules.h"
#include "start/startup.h"

namespace fuzzing {

// A player with two apps, one of them already ranked, as a game would be when the fetch arrives.
inline void boardPlayer() {
  freshGame(startOptions());
  settings.load();
  player.uid = "QVQV8a0b1c2d3e4f5";
  player.name = "Big Co";
  player.numapps = 2;
  player.apps = OneBased<App>(2);
  player.apps[1].title = "My App";
  player.apps[2].title = "Top Pick";
  player.apps[2].toprank = 7;
  topapps.push_back({"before", "the fetch"});
}

inline bool sameEntries(const std::vector<leaderboard::Entry>& a, const std::vector<leaderboard::Entry>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i].name != b[i].name || a[i].score != b[i].score) return false;
  }
  return true;
}

inline void checkEntries(const std::vector<leaderboard::Entry>& entries, std::ostringstream& fault) {
  if (entries.size() > leaderboard::rules::kMaxEntries) fault << entries.size() << " entries; ";
  std::vector<std::string_view> names;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto& e = entries[i];
    if (!leaderboard::rules::validName(e.name) || !leaderboard::rules::validScore(e.score)) {
      fault << "took entry \"" << e.name << "\" with " << e.score << "; ";
    }
    if (i > 0 && e.score > entries[i - 1].score) fault << "entry " << i + 1 << " outscores the one above; ";
    for (auto seen : names) {
      if (seen == e.name) fault << "\"" << e.name << "\" twice; ";
    }
    names.push_back(e.name);
  }
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : entries) list.push_back({{"name", e.name}, {"score", e.score}});
  std::vector<leaderboard::Entry> again;
  if (!leaderboard::parseListing(nlohmann::json{{"entries", list}}.dump(), again) ||
      !sameEntries(entries, again)) {
    fault << "the entries do not read back when written out again; ";
  }
}

inline void checkRanks(const std::vector<leaderboard::Entry>& entries, std::ostringstream& fault) {
  if (topapps.size() != std::ssize(entries)) fault << topapps.size() << " chart rows; ";
  for (const auto& row : topapps) {
    if (row.appname.find('+') != std::string::npos || row.devname.find('+') != std::string::npos) {
      fault << "chart row \"" << row.appname << "\" / \"" << row.devname << "\" shows a +; ";
    }
  }
  const int before[] = {0, 0, 7};
  for (int slot = 1; slot <= 2; ++slot) {
    const std::string own = entryName(player.apps[slot].title);
    int rank = before[slot];
    for (std::size_t i = 0; i < entries.size(); ++i) {
      if (entries[i].name == own) rank = static_cast<int>(i) + 1;
    }
    if (player.apps[slot].toprank != rank) {
      fault << "app " << slot << " ranked " << player.apps[slot].toprank << " instead of " << rank << "; ";
    }
    Value saved = settings.get(appKey(slot, "toprank"));
    if (rank != before[slot] && saved != Value(rank)) fault << "app " << slot << "'s rank is not saved; ";
  }
}

// "" when the case held, else what went wrong.
inline std::string runBoardAnswer(Sandbox& box, const uint8_t* data, std::size_t size) {
  box.clear();
  boardPlayer();
  std::ostringstream fault;

  leaderboard::Result result;
  std::string_view body(reinterpret_cast<const char*>(data), size);
  result.ok = leaderboard::parseListing(body, result.entries);
  if (!result.ok && !result.entries.empty()) fault << "refused the answer but kept entries; ";
  if (result.ok) checkEntries(result.entries, fault);

  getScoreHandler(result);
  if (result.ok && !result.entries.empty()) {
    checkRanks(result.entries, fault);
  } else if (topapps.size() != 1 || topapps[1].appname != "before" || player.apps[1].toprank != 0 ||
             player.apps[2].toprank != 7) {
    fault << "an answer without entries changed the chart; ";
  }
  return fault.str();
}

}  // namespace fuzzing
