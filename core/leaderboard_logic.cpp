#include "core/leaderboard_logic.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "core/save_keys.h"
#include "core/settings.h"
#include "platform/log.h"

namespace {

// The most a score can be and still pass through the board and a JSON double exactly.
constexpr double kMaxScore = 1e15;

std::string withPluses(std::string text) {
  for (char& c : text) {
    if (c == ' ') c = '+';
  }
  return text;
}

std::string withSpaces(std::string text) {
  for (char& c : text) {
    if (c == '+') c = ' ';
  }
  return text;
}

// An entry the game did not write may lack either marker: the whole name is then the app name,
// and the developer part is empty.
TopApp splitEntryName(const std::string& name) {
  TopApp row;
  auto id = name.find("QVQV");
  row.appname = withSpaces(id == std::string::npos ? name : name.substr(0, id));
  auto dev = name.find("XXXX");
  row.devname = dev == std::string::npos ? "" : withSpaces(name.substr(dev + 4));
  return row;
}

}  // namespace

std::string entryName(const std::string& title) {
  return withPluses(title) + player.uid + "XXXX" + withPluses(player.name);
}

std::optional<double> appScore(const App& app) {
  if (app.numratings <= 0) return std::nullopt;
  double score = (app.downloads / 100.0 + app.sales / 100.0 + app.adrevenue / 100.0) *
                 (static_cast<double>(app.rating) / static_cast<double>(app.numratings));
  if (!std::isfinite(score)) return std::nullopt;
  return score;
}

void submitApp(const App& app, double score) {
  double whole = std::floor(std::min(score, kMaxScore));
  if (!(whole >= 0)) return;
  leaderboard::add(entryName(app.title), static_cast<long long>(whole), handleScore);
}

void removeAppEntry(const std::string& title) {
  leaderboard::remove(entryName(title), deleteScoreHandler);
}

void fetchTopApps() {
  leaderboard::fetch(getScoreHandler);
}

void handleScore(const leaderboard::Result& result) {
  debuglog::print(result.ok ? "Score submitted" : "Couldn't submit score: " + result.reason);
}

void deleteScoreHandler(const leaderboard::Result& result) {
  debuglog::print(result.ok ? "Score deleted" : "Couldn't delete score: " + result.reason);
}

void getScoreHandler(const leaderboard::Result& result) {
  if (!result.ok || result.entries.empty()) {
    debuglog::print("no scores");
    return;
  }
  topapps.clear();
  // Names of the player's own entries, worked out once rather than per row.
  const int count = std::min(std::max(player.numapps, 0), player.apps.size());
  std::vector<std::string> own;
  for (int slot = 1; slot <= count; ++slot) own.push_back(entryName(player.apps[slot].title));

  int rank = 0;
  std::vector<std::pair<std::string, Value>> ranks;
  for (const auto& entry : result.entries) {
    ++rank;
    topapps.push_back(splitEntryName(entry.name));
    for (int slot = 1; slot <= count; ++slot) {
      if (own[slot - 1] != entry.name) continue;
      player.apps[slot].toprank = rank;
      ranks.emplace_back(appKey(static_cast<long long>(slot), &App::toprank), rank);
    }
  }
  // Every rank the listing gave in one rewrite.
  if (!ranks.empty()) settings.setMany(ranks);
}
