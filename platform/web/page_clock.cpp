/*
 * Supplies whole local seconds, rounded down, and monotonic milliseconds to the pausable clock.
 */
#include "platform/web/page_clock.h"

#include <cmath>

#include "platform/web/page_js.h"

namespace webpage {

int64_t PageClock::now() {
  return static_cast<int64_t>(std::floor(ovr_local_seconds()));
}

double PageClock::steadyMillis() {
  return ovr_millis();
}

}  // namespace webpage
