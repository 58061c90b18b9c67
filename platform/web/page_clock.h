#pragma once
// The clock of plain play in the page: the browser's wall clock for dates, and a frame clock
// that stands still while the page is hidden (so no timer catches up on time away).
#include "platform/clock.h"

namespace webpage {

class PageClock : public gameclock::Source {
 public:
  int64_t now() override;
  double millis() override;
  void pause();
  void resume();

 private:
  double pausedAt_ = 0, pausedMs_ = 0;
  bool paused_ = false;
};

}  // namespace webpage
