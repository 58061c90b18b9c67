#pragma once
// The clock a driven run plays on: local time = the launch time + virtual time run + time spent
// in the background + every move a script makes (the driver's `clock` command), so a script can
// stay away for a week in no time.
#include <cstdint>

#include "platform/clock.h"

namespace gameclock {

class VirtualClock : public Source {
 public:
  explicit VirtualClock(int64_t launchLocalSeconds) : launch_(launchLocalSeconds) {}
  int64_t now() override;
  double millis() override;
  void move(int64_t seconds) { offset_ += seconds; }
  void set(int64_t localSeconds);
  // `ms` in the background: the date moves on, the game's own time (millis) stands.
  void passAway(double ms) { awayMs_ += ms; }

 private:
  int64_t launch_;
  int64_t offset_ = 0;
  double awayMs_ = 0;
};

}  // namespace gameclock
