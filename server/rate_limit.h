#pragma once
// Requests per client address: a token bucket each, refilled at `perSecond` up to `burst`.
// The table of addresses is bounded; idle buckets (full again) are dropped first.
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace board {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  // perSecond <= 0 turns the limit off.
  RateLimit(double perSecond, double burst, std::size_t maxAddresses = 100'000);
  bool allow(const std::string& address, Clock::time_point now = Clock::now());

 private:
  struct Bucket {
    double tokens;
    Clock::time_point last;
  };
  void sweep(Clock::time_point now);
  double perSecond_;
  double burst_;
  std::size_t maxAddresses_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace board
