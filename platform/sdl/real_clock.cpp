#include "platform/sdl/real_clock.h"

#include <ctime>

namespace sdlwin {

int64_t RealClock::now() {
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return static_cast<int64_t>(t) + local.tm_gmtoff;
}

double RealClock::millis() {
  auto at = paused_ ? pausedAt_ : Steady::now();
  return std::chrono::duration<double, std::milli>(at - start_).count() - pausedMs_;
}

void RealClock::pause() {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = Steady::now();
}

void RealClock::resume() {
  if (!paused_) return;
  paused_ = false;
  pausedMs_ += std::chrono::duration<double, std::milli>(Steady::now() - pausedAt_).count();
}

}  // namespace sdlwin
