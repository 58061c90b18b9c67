#pragma once
// The page's clock of plain play: the browser's wall clock for dates, its monotonic clock for
// frames (standing still while the page is hidden).
#include "platform/shared/pausable_clock.h"

namespace webpage {

class PageClock : public gameclock::PausableClock {
 public:
  int64_t now() override;

 private:
  double steadyMillis() override;
};

}  // namespace webpage
