/*
 * Counts what the server does in atomics and writes the totals out as Prometheus text. Request
 * threads add to fixed tables indexed by route, status and latency bucket, and text later reads
 * the same cells and pairs them with the names below. Loads and additions are relaxed and no lock
 * joins them, so a page written under load may show one figure slightly ahead of another.
 */
#include "server/metrics.h"

#include <cstdio>

namespace board {
namespace {

// Indexed by the enum values of Route and Refusal, so the order must follow theirs. The assertions
// below catch a missing name but not two swapped ones.
constexpr const char* kRouteNames[] = {"list", "add", "delete", "register", "preflight", "other"};
constexpr const char* kReasonNames[] = {"origin",    "rate",   "framing",   "code",      "read_only",
                                        "bad_entry", "no_key", "not_yours", "too_many",  "unknown_key",
                                        "banned",    "proof",  "new_keys",  "too_large", "other"};
static_assert(std::size(kRouteNames) == Metrics::kRoutes);
static_assert(std::size(kReasonNames) == Metrics::kReasons);

// Output past 255 characters is cut, the closing newline included, so formats and labels must stay
// short.
void line(std::string& out, const char* format, auto... values) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, values...);
  out += buffer;
}

}  // namespace

void Metrics::request(Route route, int status, std::chrono::steady_clock::duration took) {
  auto r = static_cast<std::size_t>(route);
  // Starts at the last slot, whose 0 stands for every unlisted status: 404 finds index 6, while
  // 418 stays at 16 and is shown as "other".
  std::size_t s = kStatuses.size() - 1;  // any other status
  for (std::size_t i = 0; i + 1 < kStatuses.size(); ++i) {
    if (kStatuses[i] == status) s = i;
  }
  requests_[r][s].fetch_add(1, std::memory_order_relaxed);
  double seconds = std::chrono::duration<double>(took).count();
  // The first bound not below the time wins: 0.003 s passes 0.001 and 0.0025 and lands at index 2,
  // and exactly 0.005 s lands there too. Anything over 10 s gets the extra slot at index 13.
  std::size_t b = 0;
  while (b < kBuckets.size() && seconds > kBuckets[b]) ++b;
  latency_[r][b].fetch_add(1, std::memory_order_relaxed);
  // Kept in whole microseconds so that an integer addition will do; text divides by 1e6 to get
  // seconds back.
  latencyMicros_[r].fetch_add(static_cast<unsigned long long>(seconds * 1e6), std::memory_order_relaxed);
}

std::string Metrics::text(std::size_t openConnections, std::size_t handshakes) const {
  std::string out;
  out += "# HELP ovrelund_board_requests_total Requests answered, by route and status.\n";
  out += "# TYPE ovrelund_board_requests_total counter\n";
  for (std::size_t r = 0; r < kRoutes; ++r) {
    for (std::size_t s = 0; s < kStatuses.size(); ++s) {
      auto n = requests_[r][s].load(std::memory_order_relaxed);
      if (n == 0) continue;
      if (kStatuses[s] == 0) {
        line(out, "ovrelund_board_requests_total{route=\"%s\",status=\"other\"} %llu\n", kRouteNames[r], n);
      } else {
        line(out, "ovrelund_board_requests_total{route=\"%s\",status=\"%d\"} %llu\n", kRouteNames[r],
             kStatuses[s], n);
      }
    }
  }
  out += "# HELP ovrelund_board_request_seconds Time from a request's first byte to its answer.\n";
  out += "# TYPE ovrelund_board_request_seconds histogram\n";
  for (std::size_t r = 0; r < kRoutes; ++r) {
    unsigned long long total = 0;
    for (std::size_t b = 0; b <= kBuckets.size(); ++b) {
      // Each cell holds only its own bucket, but Prometheus expects running totals: cells of 2, 3
      // and 1 are written as 2, 5 and 6.
      total += latency_[r][b].load(std::memory_order_relaxed);
      if (b < kBuckets.size()) {
        line(out, "ovrelund_board_request_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n", kRouteNames[r],
             kBuckets[b], total);
      }
    }
    line(out, "ovrelund_board_request_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n", kRouteNames[r],
         total);
    line(out, "ovrelund_board_request_seconds_sum{route=\"%s\"} %.6f\n", kRouteNames[r],
         static_cast<double>(latencyMicros_[r].load(std::memory_order_relaxed)) / 1e6);
    // Reuses the running total rather than loading again, so the count equals the +Inf bucket even
    // if requests arrive meanwhile.
    line(out, "ovrelund_board_request_seconds_count{route=\"%s\"} %llu\n", kRouteNames[r], total);
  }
  out += "# HELP ovrelund_board_refusals_total Requests refused, by reason.\n";
  out += "# TYPE ovrelund_board_refusals_total counter\n";
  for (std::size_t i = 0; i < kReasons; ++i) {
    line(out, "ovrelund_board_refusals_total{reason=\"%s\"} %llu\n", kReasonNames[i],
         refusals_[i].load(std::memory_order_relaxed));
  }
  out += "# HELP ovrelund_board_open_connections Connections open now.\n";
  out += "# TYPE ovrelund_board_open_connections gauge\n";
  line(out, "ovrelund_board_open_connections %zu\n", openConnections);
  out += "# HELP ovrelund_board_tls_handshakes TLS handshakes under way now.\n";
  out += "# TYPE ovrelund_board_tls_handshakes gauge\n";
  line(out, "ovrelund_board_tls_handshakes %zu\n", handshakes);
  out += "# HELP ovrelund_board_store_errors_total Storage operations that failed.\n";
  out += "# TYPE ovrelund_board_store_errors_total counter\n";
  line(out, "ovrelund_board_store_errors_total %llu\n", storeErrors_.load(std::memory_order_relaxed));
  out += "# HELP ovrelund_board_listing_rebuilds_total Listings built from the store.\n";
  out += "# TYPE ovrelund_board_listing_rebuilds_total counter\n";
  line(out, "ovrelund_board_listing_rebuilds_total %llu\n", rebuilds_.load(std::memory_order_relaxed));
  out += "# HELP ovrelund_board_held_entries Entries held back from the last listing.\n";
  out += "# TYPE ovrelund_board_held_entries gauge\n";
  // A gauge, as each successful build overwrites the number and it can fall; the counters only
  // grow while the process lives.
  line(out, "ovrelund_board_held_entries %zu\n", held_.load(std::memory_order_relaxed));
  out += "# HELP ovrelund_board_keys_registered_total New install keys registered through this server.\n";
  out += "# TYPE ovrelund_board_keys_registered_total counter\n";
  line(out, "ovrelund_board_keys_registered_total %llu\n", keys_.load(std::memory_order_relaxed));
  return out;
}

}  // namespace board
