#pragma once
// The board's figures in Prometheus's text format: requests by route and status, their latency,
// open connections, refusals by reason, storage failures, listing rebuilds, held entries and
// registered keys. Every label is known in advance, so counting is a few atomic additions and
// never takes a lock; /metrics writes the text on demand.
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <string>

namespace board {

enum class Route { List, Add, Delete, Register, Preflight, Other };
enum class Refusal {
  Origin,      // a web page the board does not allow
  Rate,        // too many requests from one address
  Framing,     // a head or body that is not strict HTTP or JSON
  Code,        // no code, or a wrong one
  ReadOnly,    // the public code on a write
  BadEntry,    // a name or score the board does not take
  NoKey,       // a write without an install key
  NotYours,    // another key's entry or player id
  TooMany,     // more entries than a player may hold
  UnknownKey,  // a write by a key that was never registered
  Banned,
  Proof,     // a new key without its proof of work
  NewKeys,   // more new keys from one address than the budget allows
  TooLarge,  // heads or bodies past their limits
  Other,
};

class Metrics {
 public:
  void request(Route route, int status, std::chrono::steady_clock::duration took);
  void refused(Refusal why) {
    refusals_[static_cast<std::size_t>(why)].fetch_add(1, std::memory_order_relaxed);
  }
  void storeFailed() { storeErrors_.fetch_add(1, std::memory_order_relaxed); }
  void rebuilt() { rebuilds_.fetch_add(1, std::memory_order_relaxed); }
  void held(std::size_t n) { held_.store(n, std::memory_order_relaxed); }
  void keyRegistered() { keys_.fetch_add(1, std::memory_order_relaxed); }

  std::string text(std::size_t openConnections, std::size_t handshakes) const;

  static constexpr std::array<int, 17> kStatuses = {200, 204, 304, 400, 401, 403, 404, 405, 411,
                                                    413, 415, 416, 429, 431, 500, 503, 0};
  static constexpr std::array<double, 13> kBuckets = {0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1,
                                                      0.25,  0.5,    1,     2.5,  5,     10};
  static constexpr std::size_t kRoutes = 6;
  static constexpr std::size_t kReasons = 15;

 private:
  using Counter = std::atomic<unsigned long long>;
  std::array<std::array<Counter, kStatuses.size()>, kRoutes> requests_{};
  std::array<std::array<Counter, kBuckets.size() + 1>, kRoutes> latency_{};
  std::array<Counter, kRoutes> latencyMicros_{};
  std::array<Counter, kReasons> refusals_{};
  Counter storeErrors_{0}, rebuilds_{0}, keys_{0};
  std::atomic<std::size_t> held_{0};
};

}  // namespace board
