#pragma once
// The clock of plain play: a frame clock that stands still while the game is in the background
// (so no timer catches up on time the game was not running). A backend says where its dates and
// its running milliseconds come from.
#include "platform/clock.h"

namespace gameclock {

class PausableClock : public Source {
 public:
  double millis() override;
  void pause();
  void resume();

 protected:
  // Milliseconds on a clock that never goes back, from any start.
  virtual double steadyMillis() = 0;

 private:
  double pausedAt_ = 0, pausedMs_ = 0;
  bool paused_ = false;
};

}  // namespace gameclock
