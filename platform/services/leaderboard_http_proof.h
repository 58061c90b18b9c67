#pragma once
// The proof of work an install key is registered with (docs/leaderboard.md, "Install keys"):
// a nonce, in decimal, such that SHA-256("CHALLENGE:KEY:NONCE") starts with `bits` zero bits.
#include <optional>
#include <string>

namespace leaderboard::http {

// The most work the client does for a board (about a million tries): past it the board is asking
// too much of a phone.
inline constexpr int kMostProofBits = 20;

// The first such nonce; nothing for more bits than kMostProofBits.
std::optional<std::string> findNonce(const std::string& challenge, const std::string& key, int bits);

}  // namespace leaderboard::http
