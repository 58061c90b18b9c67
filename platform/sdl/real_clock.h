#pragma once
// The clock of plain play: the wall clock for dates, and a frame clock that stands still while
// the app is in the background (so no timer catches up on time the game was not running).
#include <chrono>

#include "platform/clock.h"

namespace sdlwin {

class RealClock : public gameclock::Source {
 public:
  int64_t now() override;
  double millis() override;
  void pause();
  void resume();

 private:
  using Steady = std::chrono::steady_clock;
  Steady::time_point start_ = Steady::now();
  Steady::time_point pausedAt_{};
  double pausedMs_ = 0;
  bool paused_ = false;
};

}  // namespace sdlwin
