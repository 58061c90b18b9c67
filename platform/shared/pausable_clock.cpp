/*
 * Counts steady time minus all finished pauses: first paused at 1000 and resumed at 1500, it goes
 * on from 1000.
 */
#include "platform/shared/pausable_clock.h"

namespace gameclock {

double PausableClock::millis() {
  return (paused_ ? pausedAt_ : steadyMillis()) - pausedMs_;
}

void PausableClock::pause() {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = steadyMillis();
}

void PausableClock::resume() {
  if (!paused_) return;
  paused_ = false;
  pausedMs_ += steadyMillis() - pausedAt_;
}

}  // namespace gameclock
