/*
 * Reckons local seconds by flooring run and background milliseconds together.
 */
#include "platform/shared/virtual_clock.h"

#include <cmath>

#include "platform/engine/internal.h"

namespace gameclock {

int64_t VirtualClock::now() {
  return launch_ + offset_ +
         static_cast<int64_t>(std::floor((engine::internal::virtualMillis() + awayMs_) / 1000.0));
}

double VirtualClock::millis() {
  return engine::internal::virtualMillis();
}

void VirtualClock::set(int64_t localSeconds) {
  // Shifting by the gap makes now() return localSeconds at this moment.
  offset_ += localSeconds - now();
}

}  // namespace gameclock
