// Transitions: a property set moving to its targets over time, ending exactly on them.
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display.h"
#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"
#include "platform/motion.h"

namespace transition {

namespace detail {

// One property being moved. The pointer leads straight into the object, so the object must outlive
// the tween or go through cancelFor first.
struct Channel {
  double* field;
  double from, to;
};

struct Tween {
  uint64_t id = 0;  // 0 once finished or cancelled; swept after each step
  display::Object* object = nullptr;
  Targets targets;
  Options options;
  double start = 0;
  bool begun = false;
  std::vector<Channel> channels;
};

// In start order; a plain vector because every frame walks all of them.
std::vector<Tween> g_tweens;
// Starts at 1 because id 0 marks an empty handle and a finished tween.
uint64_t g_next = 1;

Tween* findTween(uint64_t id) {
  for (auto& t : g_tweens) {
    if (t.id == id) return &t;
  }
  return nullptr;
}

void sweep() {
  g_tweens.erase(std::remove_if(g_tweens.begin(), g_tweens.end(), [](const Tween& t) { return t.id == 0; }),
                 g_tweens.end());
}

void bind(Tween& t) {
  display::Object* o = t.object;
  auto add = [&](const std::optional<double>& target, double* field) {
    if (target) t.channels.push_back({field, *field, *target});
  };
  add(t.targets.x, &o->x);
  add(t.targets.y, &o->y);
  add(t.targets.alpha, &o->alpha);
  add(t.targets.xScale, &o->xScale);
  add(t.targets.yScale, &o->yScale);
  add(t.targets.rotation, &o->rotation);
}

}  // namespace detail
using namespace detail;

// Clamped at both ends, so curves that only come near 0 or 1 still meet them: InExpo would give
// about 0.001 at t = 0. In between, OutBack, InBack and OutElastic leave the 0..1 range.
double ease(Easing e, double t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  switch (e) {
    case Easing::Linear:
      return t;
    case Easing::InQuad:
      return t * t;
    case Easing::OutQuad:
      return t * (2 - t);
    case Easing::InOutQuad:
      return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t;
    case Easing::OutBack: {
      const double s = 1.70158;
      double u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Easing::InBack: {
      const double s = 1.70158;
      return t * t * ((s + 1) * t - s);
    }
    case Easing::OutElastic:
      return std::pow(2, -10 * t) * std::sin((t - 0.075) * (2 * M_PI) / 0.3) + 1;
    // Four parabolas that meet at 1: at t = 1/2.75 the first reaches 1, and the second, shifted by
    // 1.5/2.75, starts from 0.25 + 0.75 = 1.
    case Easing::OutBounce: {
      if (t < 1 / 2.75) return 7.5625 * t * t;
      if (t < 2 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
      }
      if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
      }
      t -= 2.625 / 2.75;
      return 7.5625 * t * t + 0.984375;
    }
    case Easing::InExpo:
      return std::pow(2, 10 * (t - 1));
    case Easing::OutExpo:
      return 1 - std::pow(2, -10 * t);
  }
  return t;
}

Handle to(display::Object* object, const Targets& targets, Options options) {
  if (!object) return {};
  Tween t;
  t.id = g_next++;
  t.object = object;
  t.targets = targets;
  t.options = std::move(options);
  t.start = engine::frameTime();
  Handle h{t.id};
  // Read before the options move into the list. The step below walks every transition, and
  // onComplete may run before the caller has its handle; while gameTimeHeld() is true, the landing
  // waits for a later step.
  bool atOnce = t.options.time <= 0 && t.options.delay <= 0;
  g_tweens.push_back(std::move(t));
  // A zero-length transition without delay lands at once.
  if (atOnce) engine::internal::stepTransitions(engine::frameTime());
  return h;
}

Handle from(display::Object* object, const Targets& starts, Options options) {
  if (!object) return {};
  Targets ends;
  // With x at 100 and a start of 0, the end becomes 100 and x is set to 0 immediately, even when
  // the options carry a delay.
  auto swap = [](const std::optional<double>& start, double& field, std::optional<double>& end) {
    if (start) {
      end = field;
      field = *start;
    }
  };
  swap(starts.x, object->x, ends.x);
  swap(starts.y, object->y, ends.y);
  swap(starts.alpha, object->alpha, ends.alpha);
  swap(starts.xScale, object->xScale, ends.xScale);
  swap(starts.yScale, object->yScale, ends.yScale);
  swap(starts.rotation, object->rotation, ends.rotation);
  return to(object, ends, std::move(options));
}

// Zeroes the id instead of erasing, so a completion may cancel without shifting the list a step is
// walking. The properties stay where they had got to.
void cancel(Handle& handle) {
  if (Tween* t = handle.id ? findTween(handle.id) : nullptr) t->id = 0;
  handle.id = 0;
}

void cancelFor(display::Object* object) {
  for (auto& t : g_tweens) {
    if (t.object == object) t.id = 0;
  }
}

size_t activeCount() {
  return static_cast<size_t>(
      std::count_if(g_tweens.begin(), g_tweens.end(), [](const Tween& t) { return t.id; }));
}

}  // namespace transition

namespace engine::internal {

void stepTransitions(double nowMs) {
  using namespace transition::detail;
  if (gameTimeHeld()) return;
  static int depth = 0;  // a completion may start a zero-length transition, which steps again
  ++depth;
  // Only the transitions that exist now take this step; ones started by completions wait.
  const size_t n = g_tweens.size();
  // The second test covers a completion that empties the list through resetTransitions.
  for (size_t i = 0; i < n && i < g_tweens.size(); ++i) {
    Tween& t = g_tweens[i];
    if (!t.id) continue;
    // Started at 1000 with delay 200 and time 500, a step at 1450 has elapsed 250 and u = 0.5.
    double elapsed = nowMs - t.start - t.options.delay;
    if (elapsed < 0) continue;
    if (!t.begun) {
      bind(t);  // start values are read when the transition begins, after its delay
      t.begun = true;
    }
    double u = t.options.time > 0 ? elapsed / t.options.time : 1;
    if (u >= 1) {
      for (auto& c : t.channels) *c.field = c.to;
      // The callback is moved out and the id cleared first: a step nested in it then skips this
      // tween, and growing the list cannot destroy the function being run.
      auto done = std::move(t.options.onComplete);
      t.id = 0;
      if (done) done();  // may add to g_tweens: t is not used after this
      continue;
    }
    double k = transition::ease(t.options.easing, u);
    for (auto& c : t.channels) *c.field = c.from + (c.to - c.from) * k;
  }
  // Only the outermost step erases, since outer loops still hold indices into the list.
  if (--depth == 0) sweep();
}

// Moving each start by the length of a clock jump leaves elapsed times unchanged.
void shiftTransitions(double ms) {
  for (auto& t : transition::detail::g_tweens) t.start += ms;
}

bool transitionsMoving(double untilMs) {
  using namespace transition::detail;
  return std::any_of(g_tweens.begin(), g_tweens.end(), [untilMs](const Tween& t) {
    return t.id && (t.begun || t.start + t.options.delay <= untilMs);
  });
}

// Considers only tweens still waiting out their delay; kNever when there are none.
double nextTransitionStart() {
  double due = engine::kNever;
  for (const auto& t : transition::detail::g_tweens) {
    if (t.id && !t.begun) due = std::min(due, t.start + t.options.delay);
  }
  return due;
}

// Drops everything without onComplete. g_next is not rewound, so an old handle cannot match a
// later tween.
void resetTransitions() {
  transition::detail::g_tweens.clear();
}

}  // namespace engine::internal
