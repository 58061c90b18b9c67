#pragma once
// What the board accepts, shared by the service, the client and the in-memory board so that all
// three refuse exactly the same entries.
#include <cstddef>
#include <string_view>

namespace leaderboard::rules {

// Longest name the game can make is 14 (title) + 17 (player id) + 4 + 14 (developer) = 49.
inline constexpr std::size_t kMaxNameLength = 64;
// Whole numbers only, and small enough to pass through a JSON double without losing a digit.
inline constexpr long long kMinScore = 0;
inline constexpr long long kMaxScore = 1'000'000'000'000'000LL;
// A full listing is never longer than this; an answer with more entries is hostile.
inline constexpr std::size_t kMaxEntries = 10'000;

inline bool validName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+';
    if (!ok) return false;
  }
  return true;
}

inline bool validScore(long long score) {
  return score >= kMinScore && score <= kMaxScore;
}

}  // namespace leaderboard::rules
