/*
 * Each request spends one token from its address's bucket, which is refilled on use from the time
 * passed, with one mutex over the whole table.
 */
#include "server/rate_limit.h"

#include <algorithm>

namespace board {

// A burst below 1 could never hold the whole token a request costs, so it is raised to 1.
RateLimit::RateLimit(double perSecond, double burst, std::size_t maxAddresses)
    : perSecond_(perSecond),
      burst_(std::max(1.0, burst)),
      maxAddresses_(std::max<std::size_t>(1, maxAddresses)) {}

bool RateLimit::allow(const std::string& address, Clock::time_point now) {
  if (perSecond_ <= 0) return true;
  std::lock_guard lock(mutex_);
  auto it = buckets_.find(address);
  if (it == buckets_.end()) {
    if (buckets_.size() >= maxAddresses_) sweep(now);
    // Still full of busy addresses: a newcomer waits rather than growing the table.
    if (buckets_.size() >= maxAddresses_) return false;
    it = buckets_.emplace(address, Bucket{burst_, now}).first;
  }
  Bucket& b = it->second;
  double elapsed = std::chrono::duration<double>(now - b.last).count();
  // `now` is read before the lock is taken, so it may lie before `last`; such a call refills
  // nothing.
  if (elapsed > 0) {
    b.tokens = std::min(burst_, b.tokens + elapsed * perSecond_);
    b.last = now;
  }
  if (b.tokens < 1.0) return false;
  b.tokens -= 1.0;
  return true;
}

void RateLimit::sweep(Clock::time_point now) {
  for (auto it = buckets_.begin(); it != buckets_.end();) {
    double elapsed = std::chrono::duration<double>(now - it->second.last).count();
    // A bucket full again by now equals a new one, so dropping it grants its address nothing
    // extra.
    if (it->second.tokens + elapsed * perSecond_ >= burst_) {
      it = buckets_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace board
