#include "platform/services/leaderboard_http_proof.h"

#include <openssl/sha.h>

namespace leaderboard::http {

std::optional<std::string> findNonce(const std::string& challenge, const std::string& key, int bits) {
  if (bits < 0 || bits > kMostProofBits) return std::nullopt;
  const std::string prefix = challenge + ":" + key + ":";
  // Sixteen times the tries the bits need on average find one with near certainty.
  for (unsigned long long nonce = 0; nonce < (1ull << (bits + 4)); ++nonce) {
    std::string text = prefix + std::to_string(nonce);
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    bool zero = true;
    for (int i = 0; i < bits && zero; ++i) zero = (digest[i / 8] & (0x80 >> (i % 8))) == 0;
    if (zero) return std::to_string(nonce);
  }
  return std::nullopt;
}

}  // namespace leaderboard::http
