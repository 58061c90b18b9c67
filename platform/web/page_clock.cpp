#include "platform/web/page_clock.h"

#include <cmath>

#include "platform/web/page_js.h"

namespace webpage {

int64_t PageClock::now() {
  return static_cast<int64_t>(std::floor(ovr_local_seconds()));
}

double PageClock::millis() {
  return (paused_ ? pausedAt_ : ovr_millis()) - pausedMs_;
}

void PageClock::pause() {
  if (paused_) return;
  paused_ = true;
  pausedAt_ = ovr_millis();
}

void PageClock::resume() {
  if (!paused_) return;
  paused_ = false;
  pausedMs_ += ovr_millis() - pausedAt_;
}

}  // namespace webpage
