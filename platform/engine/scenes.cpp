// The scene manager: one current scene, at most one modal overlay, changes made one at a time
// at a safe point of the frame (never inside the handler that asked for them).
#include <deque>
#include <map>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"
#include "platform/scene.h"
#include "platform/tasks.h"

namespace scene {

double Params::number(const std::string& key, double fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second.number(fallback);
}

std::string Params::text(const std::string& key, const std::string& fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  if (it->second.isNumber()) {
    double n = it->second.number();
    if (n == static_cast<long long>(n)) return std::to_string(static_cast<long long>(n));
    return std::to_string(n);
  }
  return it->second.textOr(fallback);
}

Scene::~Scene() {
  timers::cancelOwnedBy(this);
}

timers::Handle Scene::after(double ms, std::function<void()> fn) {
  return timers::after(ms, std::move(fn), this);
}
timers::Handle Scene::every(double ms, std::function<void()> fn) {
  return timers::every(ms, std::move(fn), this);
}

class Manager {
 public:
  static Manager& get() {
    static Manager m;
    return m;
  }

  std::map<std::string, Factory> factories;
  std::unique_ptr<Scene> current, overlay;
  std::deque<std::function<void()>> queue;
  struct Waiting {
    std::string name;
    Options options;
  };
  std::deque<Waiting> waiting;  // overlays asked for while another showed, in order
  bool busy = false;
  bool pumpPosted = false;

  void enqueue(std::function<void()> op) {
    queue.push_back(std::move(op));
    if (!pumpPosted) {
      pumpPosted = true;
      tasks::post([this] {
        pumpPosted = false;
        pump();
      });
    }
  }

  void pump() {
    while (!busy && !queue.empty()) {
      auto op = std::move(queue.front());
      queue.pop_front();
      op();
    }
  }

  void finish() {
    busy = false;
    pump();
  }

  std::unique_ptr<Scene> build(const std::string& name, const Params& params, Scene* below) {
    auto it = factories.find(name);
    if (it == factories.end()) return nullptr;
    std::unique_ptr<Scene> s = it->second();
    s->name_ = name;
    s->below_ = below;
    s->view_ = display::newGroup(nullptr);
    s->view_->id = name;
    s->create(params);
    return s;
  }

  static void discard(std::unique_ptr<Scene>& s) {
    if (!s) return;
    s->destroy();
    timers::cancelOwnedBy(s.get());
    if (s->view_) s->view_->removeSelf();
    s->view_ = nullptr;
    s.reset();
  }

  // A screen just built whose pictures cannot all be drawn yet waits for them, unseen, with the
  // game's time standing still and the screen before it still shown; then `go` runs. False when
  // nothing is missing (always, where every file is there from the start).
  bool waitForPictures(display::Group* view, std::function<void()> go) {
    std::vector<std::string> missing = engine::internal::picturesNotReady(view);
    if (missing.empty()) return false;
    busy = true;
    view->isVisible = false;
    engine::internal::holdGameTime();
    holding = true;
    display::Weak<display::Group> seen(view);
    const int generation = resets;
    engine::backend().whenPicturesReady(std::move(missing), [this, seen, generation, go] {
      // Heard outside the frame: the screen goes on at the next safe point.
      tasks::post([this, seen, generation, go] {
        if (generation != resets || !holding) return;  // the scenes were reset meanwhile
        holding = false;
        engine::internal::releaseGameTime();
        if (display::Group* v = seen.get()) v->isVisible = true;
        go();
      });
    });
    return true;
  }

  void doGoto(const std::string& name, const Options& options) {
    // An overlay never outlives the scene it was shown over, nor does one waiting to show.
    waiting.clear();
    if (overlay) {
      overlay->hide(Phase::Will);
      overlay->hide(Phase::Did);
      discard(overlay);
    }
    incoming = build(name, options.params, nullptr);
    if (!incoming) return;
    if (!waitForPictures(incoming->view_, [this, options] { startGoto(options); })) startGoto(options);
  }

  void startGoto(const Options& options) {
    // The old scene's view stays below the new one while they move.
    incoming->show(Phase::Will);
    if (current) current->hide(Phase::Will);
    double w = display::contentWidth();
    display::Group* nv = incoming->view_;
    display::Group* ov = current ? current->view_ : nullptr;
    auto complete = [this]() {
      if (current) current->hide(Phase::Did);
      std::unique_ptr<Scene> old = std::move(current);
      current = std::move(incoming);
      current->show(Phase::Did);
      discard(old);
      finish();
    };
    double time = options.time;
    if (options.effect == Effect::None || time <= 0) {
      complete();
      return;
    }
    busy = true;
    transition::Options t;
    t.time = time;
    switch (options.effect) {
      case Effect::FromRight:
      case Effect::FromLeft: {
        double from = options.effect == Effect::FromRight ? w : -w;
        nv->x = from;
        if (ov) transition::to(ov, {.x = -from}, {.time = time});
        t.onComplete = complete;
        transition::to(nv, {.x = 0.0}, t);
        break;
      }
      default: {
        nv->alpha = 0;
        t.onComplete = complete;
        transition::to(nv, {.alpha = 1.0}, t);
        break;
      }
    }
  }

  void requestOverlay(const std::string& name, const Options& options) {
    if (overlay || !waiting.empty()) {
      waiting.push_back({name, options});
      return;
    }
    doShowOverlay(name, options);
  }

  void openNextWaiting() {
    if (overlay || waiting.empty()) return;
    Waiting next = std::move(waiting.front());
    waiting.pop_front();
    doShowOverlay(next.name, next.options);
  }

  void doShowOverlay(const std::string& name, const Options& options) {
    if (!factories.count(name)) return;
    if (options.onOpen) options.onOpen();
    overlay = build(name, options.params, current.get());
    if (!overlay) return;
    if (!waitForPictures(overlay->view_, [this, options] { startOverlay(options); })) startOverlay(options);
  }

  void startOverlay(const Options& options) {
    if (!overlay) return;
    overlay->show(Phase::Will);
    display::Group* v = overlay->view_;
    auto complete = [this]() {
      if (overlay) overlay->show(Phase::Did);
      finish();
    };
    if (options.effect == Effect::None || options.time <= 0) {
      busy = true;
      complete();
      return;
    }
    busy = true;
    transition::Options t;
    t.time = options.time;
    t.onComplete = complete;
    double w = display::contentWidth(), h = display::contentHeight();
    switch (options.effect) {
      case Effect::ZoomFade: {
        // The veil stays full-screen and only fades in; the panel zooms about the screen centre.
        v->alpha = 0;
        display::Group* zoom = zoomGroupFor(v, w, h);
        zoom->xScale = zoom->yScale = 0.01;
        zoom->x = w / 2 * (1 - 0.01);
        zoom->y = h / 2 * (1 - 0.01);
        t.easing = transition::Easing::OutQuad;
        display::Weak<display::Group> zoomed(zoom);
        t.onComplete = [zoomed, complete] {
          if (display::Group* z = zoomed.get()) unzoom(z);
          complete();
        };
        transition::to(v, {.alpha = 1.0}, {.time = t.time});
        transition::to(zoom, {.x = 0.0, .y = 0.0, .xScale = 1.0, .yScale = 1.0}, t);
        break;
      }
      case Effect::FromTop:
        v->y = -h;
        transition::to(v, {.y = 0.0}, t);
        break;
      case Effect::FromRight:
      case Effect::FromLeft:
        v->x = options.effect == Effect::FromRight ? w : -w;
        transition::to(v, {.x = 0.0}, t);
        break;
      default:
        v->alpha = 0;
        transition::to(v, {.alpha = 1.0}, t);
        break;
    }
  }

  // Gathers every child of an overlay's view that does not cover the whole screen into one
  // group, in their order and at the place of the first of them.
  static display::Group* zoomGroupFor(display::Group* v, double w, double h) {
    std::vector<display::Object*> moving;
    for (std::size_t i = 0; i < v->numChildren(); ++i) {
      display::Object* c = v->child(i);
      display::Bounds b = c->contentBounds();
      bool coversScreen = b.xMin <= 0.5 && b.yMin <= 0.5 && b.xMax >= w - 0.5 && b.yMax >= h - 0.5;
      if (!coversScreen) moving.push_back(c);
    }
    display::Group* zoom = display::newGroup(v);
    if (!moving.empty()) zoom->moveBelow(moving.front());
    for (display::Object* c : moving) zoom->insert(c);
    return zoom;
  }

  // Puts the zoomed children back where their group stands, and drops the group.
  static void unzoom(display::Group* zoom) {
    display::Group* v = zoom->parent();
    if (!v) return;
    while (zoom->numChildren() > 0) {
      display::Object* c = zoom->child(0);
      v->insert(c);
      c->moveBelow(zoom);
    }
    zoom->removeSelf();
  }

  void doHideOverlay(Effect effect, double time) {
    if (!overlay) return;
    overlay->hide(Phase::Will);
    auto complete = [this]() {
      std::unique_ptr<Scene> gone = std::move(overlay);
      if (gone) gone->hide(Phase::Did);
      discard(gone);
      // The next waiting overlay takes its turn behind whatever was asked for meanwhile.
      if (!waiting.empty()) queue.push_back([this] { openNextWaiting(); });
      finish();
    };
    busy = true;
    if (effect == Effect::None || time <= 0) {
      complete();
      return;
    }
    transition::Options t;
    t.time = time;
    t.onComplete = complete;
    display::Group* v = overlay->view_;
    if (effect == Effect::SlideDown) {
      t.easing = transition::Easing::InQuad;
      transition::to(v, {.y = v->y + display::contentHeight()}, t);
    } else {
      transition::to(v, {.alpha = 0.0}, t);
    }
  }

  std::unique_ptr<Scene> incoming;
  bool holding = false;  // a screen waits for its pictures (the game's time is held)
  int resets = 0;
};

void registerScene(const std::string& name, Factory factory) {
  Manager::get().factories[name] = std::move(factory);
}
bool isRegistered(const std::string& name) {
  return Manager::get().factories.count(name) != 0;
}

void gotoScene(const std::string& name, Options options) {
  auto& m = Manager::get();
  m.enqueue([&m, name, options] { m.doGoto(name, options); });
}

void showOverlay(const std::string& name, Options options) {
  auto& m = Manager::get();
  m.enqueue([&m, name, options] { m.requestOverlay(name, options); });
}

void hideOverlay(Effect effect, double time) {
  auto& m = Manager::get();
  m.enqueue([&m, effect, time] { m.doHideOverlay(effect, time); });
}

std::string currentName() {
  auto& m = Manager::get();
  return m.current ? m.current->name() : "";
}

std::string overlayName() {
  auto& m = Manager::get();
  return m.overlay ? m.overlay->name() : "";
}

std::size_t waitingOverlays() {
  return Manager::get().waiting.size();
}

Scene* current() {
  return Manager::get().current.get();
}
Scene* overlay() {
  return Manager::get().overlay.get();
}
bool isTransitioning() {
  return Manager::get().busy;
}

void reset() {
  auto& m = Manager::get();
  ++m.resets;
  if (m.holding) {
    m.holding = false;
    engine::internal::releaseGameTime();
  }
  m.queue.clear();
  m.waiting.clear();
  m.busy = false;
  Manager::discard(m.overlay);
  Manager::discard(m.incoming);
  Manager::discard(m.current);
}

}  // namespace scene

namespace engine::internal {

display::Object* modalFloor() {
  auto& m = scene::Manager::get();
  return m.overlay ? m.overlay->view() : nullptr;
}

}  // namespace engine::internal
