#include "server/access.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <stdexcept>

namespace board {

AccessCodes::AccessCodes(std::string_view publicCode, std::string_view privateCode)
    : public_(digest(publicCode)), private_(digest(privateCode)) {}

AccessCodes::Digest AccessCodes::digest(std::string_view text) {
  Digest out{};
  unsigned int size = 0;
  if (EVP_Digest(text.data(), text.size(), out.data(), &size, EVP_sha256(), nullptr) != 1 ||
      size != out.size()) {
    throw std::runtime_error("sha256 unavailable");
  }
  return out;
}

Access AccessCodes::check(std::string_view presented) const {
  if (presented.empty()) return Access::None;
  Digest d = digest(presented);
  // Both comparisons always run.
  bool isPrivate = CRYPTO_memcmp(d.data(), private_.data(), d.size()) == 0;
  bool isPublic = CRYPTO_memcmp(d.data(), public_.data(), d.size()) == 0;
  if (isPrivate) return Access::Write;
  if (isPublic) return Access::Read;
  return Access::None;
}

}  // namespace board
