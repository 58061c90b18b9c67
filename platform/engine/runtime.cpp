// The frame loop, the content area and touch dispatch.
#include "platform/engine/runtime.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/internal.h"
#include "platform/motion.h"
#include "platform/scene.h"
#include "platform/tasks.h"
#include "platform/utf8.h"

namespace engine {

namespace {

ContentArea g_area;
int g_pixelW = 640, g_pixelH = 960;
// The time of the latest frame; g_clockMs is how far advance() has come, which can lie between two
// frames.
double g_frameTime = 0;
double g_clockMs = 0;
long long g_frames = 0;
int g_nextEnterFrame = 1;
std::map<int, std::function<void(double)>> g_enterFrame;
// Which object holds each finger, by touch id. The entry turns null when that object dies while
// the finger is still down.
std::map<int, display::Object*> g_touchFocus;
std::map<int, display::Touch> g_touchStart;

// Plain pointers, kept valid by the constructors and destructors of sprites and emitters.
std::vector<display::Object*> g_animated;
// Whether the last frame left anything moving (see runFrame).
bool g_stillAfterLastFrame = false;

// Counts the descendants at every depth, but not the group itself.
size_t countTree(const display::Group& g) {
  size_t n = g.numChildren();
  for (size_t i = 0; i < g.numChildren(); ++i) {
    const display::Object* c = g.child(i);
    if (c->kind() == display::Kind::Group || c->kind() == display::Kind::ScrollList) {
      n += countTree(static_cast<const display::Group&>(*c));
    }
  }
  return n;
}

}  // namespace

ContentArea computeContentArea(int W, int H) {
  static const double kScales[] = {1, 1.5, 2, 3, 4, 6, 8};
  ContentArea a{static_cast<double>(W), static_cast<double>(H), 1};
  for (double s : kScales) {
    // The largest scale that still leaves 320 by 480 points wins: 1080 by 1920 pixels takes 3,
    // giving 360 by 640, since 4 would leave only 270 across.
    if (W / s < 320 || H / s < 480) break;
    a = {W / s, H / s, s};
  }
  // Below 2 the area is fitted to the tighter side instead. For 600 by 1000 pixels f is 320 / 600,
  // which gives about 320 by 533 points at scale 1.875.
  if (a.scale < 2) {
    double f = std::max(320.0 / W, 480.0 / H);
    a.width = W * f;
    a.height = H * f;
    a.scale = 1 / f;  // device pixels per point of the stretched area
  }
  return a;
}

void configureDisplay(int w, int h) {
  g_pixelW = w;
  g_pixelH = h;
  g_area = computeContentArea(w, h);
}

int screenPixelWidth() {
  return g_pixelW;
}
int screenPixelHeight() {
  return g_pixelH;
}
const ContentArea& contentArea() {
  return g_area;
}

namespace {

bool anyEmitter() {
  return std::any_of(g_animated.begin(), g_animated.end(),
                     [](const display::Object* o) { return o->kind() == display::Kind::Emitter; });
}

// Something that a frame moves on: the next frame has work whatever the timers say.
bool moving() {
  return internal::tasksWaiting() || !g_enterFrame.empty() || anyEmitter() ||
         internal::transitionsMoving(g_frameTime + kFrameMs);
}

// The first moment a timer, a delayed transition or a playing sprite has work.
double earliestWork() {
  double due = std::min(internal::nextTimerDue(), internal::nextTransitionStart());
  for (const display::Object* o : g_animated) {
    if (o->kind() != display::Kind::Sprite) continue;
    double until = static_cast<const display::Sprite*>(o)->untilNextFrame();
    // A hair past the change, so the frame that runs then surely shows it.
    if (until >= 0) due = std::min(due, g_frameTime + until + 0.25);
  }
  return due;
}

}  // namespace

// The time the next frame should run, or kNever when nothing is waiting. The first frame is due at
// once, and later ones keep at least kFrameMs apart even if work is overdue.
double nextDue() {
  if (g_frames == 0) return g_frameTime;
  double next = g_frameTime + kFrameMs;
  if (moving()) return next;
  double due = earliestWork();
  return due == kNever ? kNever : std::max(next, due);
}

void catchUp(double nowMs) {
  if (g_frames == 0 || moving()) return;
  // Skips the idle time without running frames, but stops one frame short of the earliest work, so
  // that the frame doing that work takes an ordinary step. Time is never moved back.
  double to = std::min(nowMs, earliestWork() - kFrameMs);
  if (to > g_frameTime) g_frameTime = to;
}

// Tasks, timers and transitions run first, then sprites and emitters, then the listeners, so a
// listener sees the state the frame will show. Presenting comes last for the same reason. The very
// first frame has a step of 0.
void runFrame(double nowMs) {
  double dt = g_frames == 0 ? 0 : nowMs - g_frameTime;
  // After a sleep nothing moved in the frames slept through: what starts in this frame takes one
  // frame's step, as it would after an idle frame that had been run.
  if (g_stillAfterLastFrame && dt > kFrameMs * 1.5) dt = kFrameMs;
  g_frameTime = nowMs;
  ++g_frames;
  tasks::runPending();
  internal::fireTimersUntil(nowMs);
  internal::stepTransitions(nowMs);
  // A burst that dies is removed, which changes the list: walk a copy, skipping the dead.
  std::vector<display::Weak<display::Object>> animated(g_animated.begin(), g_animated.end());
  for (auto& w : animated) {
    display::Object* o = w.get();
    if (!o) continue;
    if (o->kind() == display::Kind::Sprite) {
      static_cast<display::Sprite*>(o)->advance(dt);
    } else if (!static_cast<display::Emitter*>(o)->advance(dt)) {
      o->removeSelf();
    }
  }
  auto listeners = g_enterFrame;  // a listener may remove itself
  for (auto& [id, fn] : listeners) {
    // The id is looked up again because an earlier listener may have removed this one. Listeners
    // added during the walk wait for the next frame, as the copy lacks them.
    if (g_enterFrame.count(id)) fn(dt);
  }
  internal::audioFrame();
  // moving() counts emitters but not sprites, so playing sprites are checked separately.
  g_stillAfterLastFrame = !moving() && std::none_of(g_animated.begin(), g_animated.end(), [](auto* o) {
    return o->kind() == display::Kind::Sprite && static_cast<display::Sprite*>(o)->playing;
  });
  backend().present();
}

void advance(double ms) {
  double target = g_clockMs + ms;
  double next = g_frames == 0 ? g_clockMs : g_frameTime + kFrameMs;
  // The small tolerance keeps a frame due exactly at the target from being lost to rounding. The
  // virtual clock is set before each frame, so code run by it reads that frame's time.
  while (next <= target + 1e-9) {
    internal::setVirtualMillis(next);
    runFrame(next);
    next += kFrameMs;
  }
  // Time short of a full frame is kept: the next call counts on from here, while its first frame
  // is still placed from the last one run.
  g_clockMs = target;
  internal::setVirtualMillis(target);
}

double frameTime() {
  return g_frameTime;
}
long long framesRun() {
  return g_frames;
}

int addEnterFrame(std::function<void(double)> fn) {
  // Ids are not reused, not even after resetAll(), so a stale id cannot remove a newer listener.
  int id = g_nextEnterFrame++;
  g_enterFrame[id] = std::move(fn);
  return id;
}

void removeEnterFrame(int id) {
  g_enterFrame.erase(id);
}

void touch(display::Touch::Phase phase, int id, double x, double y) {
  display::Touch t;
  t.phase = phase;
  t.id = id;
  t.x = x;
  t.y = y;
  if (phase == display::Touch::Phase::Began) {
    g_touchStart[id] = t;
    t.xStart = x;
    t.yStart = y;
    // A new touch starts without a holder, even if the last one with this id never ended.
    g_touchFocus.erase(id);
    // A listener may remove other controls: hold them weakly while asking one after another.
    std::vector<display::Weak<display::Object>> under;
    for (const TouchArea& a : touchAreas()) {
      if (a.area.contains(x, y)) under.emplace_back(a.object);
    }
    for (auto& w : under) {
      display::Object* o = w.get();
      if (!o) continue;
      t.target = o;
      if (o->dispatchTouch(t)) {
        // The listener may have deleted its own object, and then the weak pointer is empty and no
        // focus is stored.
        if (w.get()) g_touchFocus[id] = o;  // unless the touch took it away
        break;
      }
    }
    return;
  }
  auto st = g_touchStart.find(id);
  if (st != g_touchStart.end()) {
    t.xStart = st->second.x;
    t.yStart = st->second.y;
  }
  auto f = g_touchFocus.find(id);
  // Later phases go only to the object that took the touch, wherever the finger is now; with no
  // holder they are dropped.
  if (f != g_touchFocus.end() && f->second) {
    display::Object* target = f->second;
    t.target = target;
    target->dispatchTouch(t);
  }
  // Forgotten only after the dispatch, so that the holder still gets the final phase.
  if (phase == display::Touch::Phase::Ended || phase == display::Touch::Phase::Cancelled) {
    g_touchFocus.erase(id);
    g_touchStart.erase(id);
  }
}

namespace {

// Searches front to back and prefers the innermost list under the point. A list that does not
// contain the point rules out its children too, while a plain group is searched whatever its
// bounds.
display::ScrollList* listAt(display::Object* o, double x, double y) {
  if (!o->isVisible || o->alpha <= 0) return nullptr;
  if (o->kind() != display::Kind::Group && o->kind() != display::Kind::ScrollList) return nullptr;
  auto* g = static_cast<display::Group*>(o);
  bool isList = o->kind() == display::Kind::ScrollList;
  if (isList && !o->contentBounds().contains(x, y)) return nullptr;
  for (size_t i = g->numChildren(); i-- > 0;) {
    if (display::ScrollList* inner = listAt(g->child(i), x, y)) return inner;
  }
  return isList ? static_cast<display::ScrollList*>(o) : nullptr;
}

}  // namespace

bool scrollAt(double x, double y, double dy) {
  display::Group& root = display::stage();
  display::Object* floor = internal::modalFloor();
  for (size_t i = root.numChildren(); i-- > 0;) {
    display::Object* o = root.child(i);
    if (display::ScrollList* list = listAt(o, x, y)) {
      list->scrollTo(list->scrollY() + dy);
      return true;
    }
    // The floor itself is still searched, but nothing behind it may scroll.
    if (o == floor) break;
  }
  return false;
}

void tap(double x, double y) {
  touch(display::Touch::Phase::Began, 0, x, y);
  touch(display::Touch::Phase::Ended, 0, x, y);
}

void typeInto(display::TextField& field, const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    size_t n = utf8::charBytes(text, i);
    field.typeCharacters(text.substr(i, n));
    i += n;
    // A listener may have moved the focus or removed the field. Only addresses are compared here,
    // and the loop ends before the field is used again.
    if (display::keyboardFocus() != &field) break;
  }
}

// The new holder is recorded before the old one hears Cancelled, so the old listener already finds
// the focus moved. It is recorded once more at the end, which overrides anything that listener
// set.
void handTouchTo(display::Object* object, const display::Touch& t) {
  auto f = g_touchFocus.find(t.id);
  if (f != g_touchFocus.end() && f->second && f->second != object) {
    display::Touch c = t;
    c.phase = display::Touch::Phase::Cancelled;
    c.target = f->second;
    display::Object* old = f->second;
    g_touchFocus[t.id] = object;
    old->dispatchTouch(c);
  }
  g_touchFocus[t.id] = object;
}

void forgetObject(display::Object* object) {
  for (auto& [id, o] : g_touchFocus) {
    // Nulled rather than erased: the finger is still down, and its moves go nowhere until it lifts
    // or begins anew.
    if (o == object) o = nullptr;
  }
  internal::forgetKeyboardFocus(object);
}

display::Object* touchFocus(int id) {
  auto f = g_touchFocus.find(id);
  return f == g_touchFocus.end() ? nullptr : f->second;
}

void resetAll() {
  scene::reset();
  display::stage().removeAll();
  internal::resetDamage();
  internal::resetTimers();
  internal::resetTransitions();
  internal::resetAudio();
  g_enterFrame.clear();
  g_touchFocus.clear();
  g_touchStart.clear();
  // Runs what is still queued while the clocks hold their old values; they go back to zero only
  // afterwards.
  tasks::runPending();
  g_frames = 0;
  g_frameTime = 0;
  g_clockMs = 0;
  g_stillAfterLastFrame = false;
  internal::setVirtualMillis(0);
}

size_t liveObjects() {
  return countTree(display::stage());
}

namespace internal {
void addAnimated(display::Object* object) {
  g_animated.push_back(object);
}
void removeAnimated(display::Object* object) {
  auto it = std::find(g_animated.begin(), g_animated.end(), object);
  // The last entry fills the gap, which is quick but changes the order, so nothing may rely on the
  // order of this list.
  if (it != g_animated.end()) {
    *it = g_animated.back();
    g_animated.pop_back();
  }
}
// A null object releases the finger, and its later moves then reach nobody.
void setFocus(int id, display::Object* object) {
  if (object) {
    g_touchFocus[id] = object;
  } else {
    g_touchFocus.erase(id);
  }
}
}  // namespace internal

}  // namespace engine

namespace display {
void setTouchFocus(Object* object, int touchId) {
  engine::internal::setFocus(touchId, object);
}
}  // namespace display
