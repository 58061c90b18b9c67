/*
 * Gives wall time as seconds shifted by the local zone's offset, and steady time as milliseconds
 * since construction.
 */
#include "platform/sdl/real_clock.h"

#include <ctime>

namespace sdlwin {

int64_t RealClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int64_t>(t) + local.tm_gmtoff;
}

double RealClock::steadyMillis() {
  return std::chrono::duration<double, std::milli>(Steady::now() - start_).count();
}

}  // namespace sdlwin
