#pragma once
// What the board accepts, shared by the service, the clients and the in-memory board so that
// they refuse the same entries. The service and the network clients also hold names to the form
// the game makes (playerIdOf); the in-memory board, which stands in for one install alone, keeps
// only the looser rule of validName.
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

inline bool nameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+';
}

inline bool lowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

inline bool validName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  for (char c : name) {
    if (!nameChar(c)) return false;
  }
  return true;
}

inline bool validScore(long long score) {
  return score >= kMinScore && score <= kMaxScore;
}

// The parts of a name the game makes: the title (1 to 14 letters, digits or '+' for a space),
// the player id ("QVQV" and 13 lowercase hexadecimal digits), "XXXX", the developer name (0 to
// 14 of the same). The limits make the split unique: a title is too short to hold a whole id.
inline constexpr std::size_t kMaxTitle = 14;
inline constexpr std::size_t kMaxDeveloper = 14;
inline constexpr std::string_view kIdMark = "QVQV";
inline constexpr std::string_view kDeveloperMark = "XXXX";
inline constexpr std::size_t kIdDigits = 13;
inline constexpr std::size_t kPlayerIdLength = kIdMark.size() + kIdDigits;

// The player id in a name of the game's form; empty for any other name.
inline std::string_view playerIdOf(std::string_view name) {
  for (std::size_t title = 1; title <= kMaxTitle && title < name.size(); ++title) {
    if (!nameChar(name[title - 1])) return {};
    std::string_view rest = name.substr(title);
    if (!rest.starts_with(kIdMark) || rest.size() < kPlayerIdLength + kDeveloperMark.size()) continue;
    bool hex = true;
    for (char c : rest.substr(kIdMark.size(), kIdDigits)) hex = hex && lowerHex(c);
    if (!hex || !rest.substr(kPlayerIdLength).starts_with(kDeveloperMark)) continue;
    std::string_view developer = rest.substr(kPlayerIdLength + kDeveloperMark.size());
    bool ok = developer.size() <= kMaxDeveloper;
    for (char c : developer) ok = ok && nameChar(c);
    if (ok) return rest.substr(0, kPlayerIdLength);
  }
  return {};
}

inline bool gameName(std::string_view name) {
  return !playerIdOf(name).empty();
}

// An install's key: 256 bits as 64 lowercase hexadecimal digits.
inline constexpr std::size_t kInstallKeyLength = 64;

inline bool validInstallKey(std::string_view key) {
  if (key.size() != kInstallKeyLength) return false;
  for (char c : key) {
    if (!lowerHex(c)) return false;
  }
  return true;
}

}  // namespace leaderboard::rules
