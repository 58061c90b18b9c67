/*
 * Checks a presented code against two stored ones, each padded with zeros to a fixed width so that
 * every comparison covers the same number of bytes.
 */
#include "server/access.h"

#include <openssl/crypto.h>

#include <cstring>
#include <stdexcept>

namespace board {

AccessCodes::AccessCodes(std::string_view publicCode, std::string_view privateCode) {
  if (publicCode.size() > kMaxLength || privateCode.size() > kMaxLength) {
    throw std::invalid_argument("access codes may be at most 256 characters");
  }
  public_ = pad(publicCode);
  private_ = pad(privateCode);
}

AccessCodes::Code AccessCodes::pad(std::string_view text) {
  Code c;
  c.length = text.size();
  // Copies without a bound of its own: callers must already have refused text longer than
  // kMaxLength.
  std::memcpy(c.bytes.data(), text.data(), text.size());
  return c;
}

bool AccessCodes::same(const Code& a, const Code& b) {
  // The whole width is always compared; the lengths take part without a branch.
  int differ = CRYPTO_memcmp(a.bytes.data(), b.bytes.data(), kMaxLength);
  // The length counts too, so a code and the same code followed by zero bytes differ.
  return (differ | static_cast<int>(a.length ^ b.length)) == 0;
}

Access AccessCodes::check(std::string_view presented) const {
  if (presented.empty() || presented.size() > kMaxLength) return Access::None;
  Code given = pad(presented);
  // Both comparisons run before either result is used; if the two codes are equal, Write wins.
  bool isPrivate = same(given, private_);
  bool isPublic = same(given, public_);
  if (isPrivate) return Access::Write;
  if (isPublic) return Access::Read;
  return Access::None;
}

}  // namespace board
