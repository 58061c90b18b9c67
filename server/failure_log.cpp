/*
 * Passes failures on to a sink at a limited rate, counting under a mutex those it holds back.
 */
#include "server/failure_log.h"

#include <cstdio>

namespace board {

FailureLog::FailureLog(Sink sink, Clock::duration interval) : sink_(std::move(sink)), interval_(interval) {
  if (!sink_) {
    sink_ = [](const std::string& line) {
      std::fprintf(stderr, "%s\n", line.c_str());
      std::fflush(stderr);
    };
  }
}

void FailureLog::failed(const std::string& what, const std::string& why, Clock::time_point now) {
  std::string line;
  {
    std::lock_guard lock(mutex_);
    // With a one-second interval, failures at 0, 0.2, 0.5 and 1.1 seconds give two lines, the
    // second ending in "2 more".
    if (wrote_ && now - last_ < interval_) {
      ++heldBack_;
      return;
    }
    wrote_ = true;
    last_ = now;
    line = "ovrelund-board: " + what + " failed: " + why;
    if (heldBack_ > 0) line += " (" + std::to_string(heldBack_) + " more failures since the last line)";
    heldBack_ = 0;
  }
  // Called after the lock is released, so a slow sink does not hold up threads that only need to
  // count.
  sink_(line);
}

}  // namespace board
