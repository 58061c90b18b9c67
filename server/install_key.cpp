/*
 * Turns install keys into the hashes the board stores, and hands out and checks proof-of-work
 * challenges without remembering any of them. Proofs rebuilds a challenge from the clock and its
 * secret each time, so accepts compares the client's text with a fresh computation before
 * meetsWork spends a hash on the nonce.
 */
#include "server/install_key.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <stdexcept>

namespace board::keys {
namespace {

std::string hex(const unsigned char* data, std::size_t size) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    out += kHex[data[i] >> 4];
    out += kHex[data[i] & 15];
  }
  return out;
}

bool sha256(std::string_view text, unsigned char* digest) {
  unsigned int size = 0;
  return EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr) == 1 && size == 32;
}

}  // namespace

std::string hashOf(std::string_view key) {
  unsigned char digest[32];
  if (!sha256(key, digest)) throw std::runtime_error("cannot hash a key");
  return hex(digest, sizeof digest);
}

bool meetsWork(std::string_view challenge, std::string_view key, std::string_view nonce, int bits) {
  if (nonce.empty() || nonce.size() > 20) return false;
  std::string text;
  text.reserve(challenge.size() + key.size() + nonce.size() + 2);
  text.append(challenge).append(":").append(key).append(":").append(nonce);
  unsigned char digest[32];
  if (!sha256(text, digest)) return false;
  // Walks the digest from the highest bit of byte 0: with `bits` at 12, byte 0 must be 0 and byte
  // 1 below 16. With 0 no bit is tested, and any nonce of 1 to 20 characters passes.
  for (int i = 0; i < bits; ++i) {
    if (digest[i / 8] & (0x80 >> (i % 8))) return false;
  }
  return true;
}

Proofs::Proofs(std::string secret, int bits) : secret_(std::move(secret)), bits_(bits) {}

std::string Proofs::challengeFor(long long window) const {
  std::string stamp = std::to_string(window);
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), secret_.data(), static_cast<int>(secret_.size()),
            reinterpret_cast<const unsigned char*>(stamp.data()), stamp.size(), mac, &size)) {
    throw std::runtime_error("cannot make a challenge");
  }
  return stamp + "-" + hex(mac, 12);
}

std::string Proofs::challenge(long long now) const {
  return challengeFor(now / kWindowSeconds);
}

bool Proofs::accepts(std::string_view challenge, std::string_view key, std::string_view nonce,
                     long long now) const {
  long long window = now / kWindowSeconds;
  // At second 1205 the window is 2, so challenges of windows 2 and 1 pass. One handed out at 599,
  // the last second of window 0, works until 1199.
  if (challenge != challengeFor(window) && challenge != challengeFor(window - 1)) return false;
  return meetsWork(challenge, key, nonce, bits_);
}

}  // namespace board::keys
