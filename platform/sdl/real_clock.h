#pragma once
// The window build's clock of plain play: the wall clock for dates, the steady clock for frames.
#include <chrono>

#include "platform/shared/pausable_clock.h"

namespace sdlwin {

class RealClock : public gameclock::PausableClock {
 public:
  int64_t now() override;

 private:
  double steadyMillis() override;

  using Steady = std::chrono::steady_clock;
  Steady::time_point start_ = Steady::now();
};

}  // namespace sdlwin
