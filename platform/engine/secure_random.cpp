// The system's secure random source on the native builds. (The page's is the browser's crypto:
// platform/web/secure_random.cpp.)
#include <sys/random.h>

#include <cerrno>

#include "platform/random.h"

namespace rnd {
namespace {

bool fromSystem(unsigned char* out, std::size_t count) {
  std::size_t filled = 0;
  while (filled < count) {
    // Blocks only until the kernel's pool is first seeded, early in a boot.
    ssize_t n = ::getrandom(out + filled, count - filled, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    filled += static_cast<std::size_t>(n);
  }
  return true;
}

SecureSource current = fromSystem;

}  // namespace

bool secureBytes(unsigned char* out, std::size_t count) {
  return current(out, count);
}

void setSecureSource(SecureSource source) {
  current = source ? source : fromSystem;
}

}  // namespace rnd
