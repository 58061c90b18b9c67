#pragma once
// Timers and transitions, both driven by the frame loop (30 frames a second). The game may
// rely on this:
// - A timer fires at its due time, in order of due time, within the frame that reaches it; a
//   repeating timer whose period is shorter than a frame fires as often as it is due.
// - A cancelled timer or transition never fires again, even later in the same frame.
// - A transition ends exactly on its targets, then calls onComplete once.
// - Deleting an object cancels its transitions (without onComplete).
// - A timer started with an owner is cancelled when that owner goes (screens pass themselves).
#include <cstdint>
#include <functional>
#include <optional>

namespace display {
class Object;
}

namespace timers {

struct Handle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const Handle&) const = default;
};

// `iterations` 1 = once, 0 = forever. `fn` gets the count of this firing, from 1.
Handle start(double delayMs, std::function<void(int count)> fn, int iterations = 1,
             const void* owner = nullptr);
inline Handle after(double delayMs, std::function<void()> fn, const void* owner = nullptr) {
  return start(
      delayMs, [f = std::move(fn)](int) { f(); }, 1, owner);
}
inline Handle every(double periodMs, std::function<void()> fn, const void* owner = nullptr) {
  return start(
      periodMs, [f = std::move(fn)](int) { f(); }, 0, owner);
}
// Cancels and clears the handle; safe on an empty or finished one.
void cancel(Handle& handle);
void cancelOwnedBy(const void* owner);
bool isActive(const Handle& handle);
size_t activeCount();

}  // namespace timers

namespace transition {

enum class Easing {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  OutBack,
  InBack,
  OutElastic,
  OutBounce,
  InExpo,
  OutExpo
};
double ease(Easing easing, double t);  // t in 0..1

struct Targets {
  std::optional<double> x{}, y{}, alpha{}, xScale{}, yScale{}, rotation{};
};

struct Options {
  double time = 500;  // ms
  double delay = 0;
  Easing easing = Easing::Linear;
  std::function<void()> onComplete{};
};

struct Handle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
};

Handle to(display::Object* object, const Targets& targets, Options options);
// From the given values to the object's current ones.
Handle from(display::Object* object, const Targets& starts, Options options);
void cancel(Handle& handle);
void cancelFor(display::Object* object);
size_t activeCount();

}  // namespace transition
