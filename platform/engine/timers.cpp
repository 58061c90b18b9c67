// Timers: one-shot and repeating, fired by the frame loop in order of due time.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"
#include "platform/motion.h"

namespace timers {

namespace detail {

struct Timer {
  double due = 0, period = 0;
  int iterations = 1, fired = 0;
  const void* owner = nullptr;
  std::function<void(int)> fn;
  uint64_t order = 0;  // start order breaks ties between equal due times
};

std::map<uint64_t, Timer> g_timers;
uint64_t g_next = 1;

}  // namespace detail
using namespace detail;

Handle start(double delayMs, std::function<void(int)> fn, int iterations, const void* owner) {
  Timer t;
  double now = engine::frameTime();
  t.period = delayMs < 0 ? 0 : delayMs;
  t.due = now + t.period;
  t.iterations = iterations < 0 ? 0 : iterations;
  t.owner = owner;
  t.fn = std::move(fn);
  t.order = g_next;
  Handle h{g_next++};
  g_timers[h.id] = std::move(t);
  return h;
}

void cancel(Handle& handle) {
  if (handle.id) g_timers.erase(handle.id);
  handle.id = 0;
}

void cancelOwnedBy(const void* owner) {
  if (!owner) return;
  for (auto it = g_timers.begin(); it != g_timers.end();) {
    if (it->second.owner == owner) {
      it = g_timers.erase(it);
    } else {
      ++it;
    }
  }
}

bool isActive(const Handle& handle) {
  return handle.id && g_timers.count(handle.id);
}
size_t activeCount() {
  return g_timers.size();
}

}  // namespace timers

namespace engine::internal {

void fireTimersUntil(double nowMs) {
  if (gameTimeHeld()) return;
  // Fire the earliest due timer, one at a time, so a timer started or cancelled by another
  // is honoured within the same frame.
  for (;;) {
    uint64_t best = 0;
    double bestDue = 0;
    uint64_t bestOrder = 0;
    for (auto& [id, t] : timers::detail::g_timers) {
      if (t.due > nowMs + 1e-9) continue;
      if (!best || t.due < bestDue || (t.due == bestDue && t.order < bestOrder)) {
        best = id;
        bestDue = t.due;
        bestOrder = t.order;
      }
    }
    if (!best) return;
    auto& t = timers::detail::g_timers[best];
    int count = ++t.fired;
    bool last = t.iterations != 0 && count >= t.iterations;
    std::function<void(int)> fn = t.fn;
    if (last) {
      timers::detail::g_timers.erase(best);
    } else {
      // A zero period would fire forever within one frame; it waits for the next frame instead.
      t.due += t.period > 0 ? t.period : kFrameMs;
    }
    fn(count);
  }
}

void shiftTimers(double ms) {
  for (auto& [id, t] : timers::detail::g_timers) t.due += ms;
}

double nextTimerDue() {
  double due = engine::kNever;
  for (auto& [id, t] : timers::detail::g_timers) due = std::min(due, t.due);
  return due;
}

void resetTimers() {
  timers::detail::g_timers.clear();
}

}  // namespace engine::internal
