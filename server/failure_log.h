#pragma once
// The service's own log of failures (storage gone, disk full). Under load a broken store fails
// every request, so at most one line goes out per interval; each line counts the failures held
// back since the one before, so nothing is hidden, only summed.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>

namespace board {

class FailureLog {
 public:
  using Clock = std::chrono::steady_clock;
  using Sink = std::function<void(const std::string& line)>;
  // Without a sink, lines go to standard error.
  explicit FailureLog(Sink sink = {}, Clock::duration interval = std::chrono::seconds(1));
  void failed(const std::string& what, const std::string& why, Clock::time_point now = Clock::now());

 private:
  std::mutex mutex_;
  Sink sink_;
  Clock::duration interval_;
  bool wrote_ = false;
  Clock::time_point last_{};
  unsigned long long heldBack_ = 0;
};

}  // namespace board
