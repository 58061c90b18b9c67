#pragma once
// Install keys as the board sees them. A key never leaves the request it came with: the board
// keeps and logs only its hash. A key the board has not seen before must come with a small proof
// of work, found by the client for a challenge the board hands out: leading zero bits of
// SHA-256("CHALLENGE:KEY:NONCE"). A challenge is the number of a ten-minute window and a keyed
// hash of it, so it cannot be made up in advance, and every server on one store gives the same.
#include <string>
#include <string_view>

namespace board::keys {

// The hex SHA-256 of a key, as stored and shown to the operator.
std::string hashOf(std::string_view key);

// True when SHA-256(challenge ":" key ":" nonce) starts with `bits` zero bits.
bool meetsWork(std::string_view challenge, std::string_view key, std::string_view nonce, int bits);

class Proofs {
 public:
  static constexpr long long kWindowSeconds = 600;
  // `secret`: the store's own (Store::secret), shared by every server on the store.
  Proofs(std::string secret, int bits);
  int bits() const { return bits_; }
  std::string challenge(long long now) const;
  // A challenge of this window or the one before, and work that meets it.
  bool accepts(std::string_view challenge, std::string_view key, std::string_view nonce, long long now) const;

 private:
  std::string challengeFor(long long window) const;
  std::string secret_;
  int bits_;
};

}  // namespace board::keys
