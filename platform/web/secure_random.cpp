// The page's secure random source: the browser's crypto.getRandomValues.
#include <emscripten.h>

#include "platform/random.h"

namespace rnd {
namespace {

bool fromBrowser(unsigned char* out, std::size_t count) {
  // One call gives at most 65,536 bytes; the game asks for a few dozen.
  if (count > 65536) return false;
  return EM_ASM_INT(
             {
               if (typeof crypto != 'object' || typeof crypto.getRandomValues != 'function') return 0;
               crypto.getRandomValues(HEAPU8.subarray($0, $0 + $1));
               return 1;
             },
             out, static_cast<int>(count)) != 0;
}

SecureSource current = fromBrowser;

}  // namespace

bool secureBytes(unsigned char* out, std::size_t count) {
  return current(out, count);
}

void setSecureSource(SecureSource source) {
  current = source ? source : fromBrowser;
}

}  // namespace rnd
