#pragma once
// Screens and overlays. The game may rely on this:
// - gotoScene builds the named scene afresh (create, then show Will/Did once it is in place),
//   hides the old one (hide Will/Did) and then destroys it: nothing of a scene outlives its
//   hiding except what it wrote into the game state.
//   Order: new.create, new.show(Will), old.hide(Will), the transition, old.hide(Did),
//   new.show(Did), old.destroy.
// - One overlay at most, always modal: while it shows, touches never reach the scene below.
//   An overlay never takes another's place unseen: one asked for while another shows (or while
//   earlier ones still wait) waits its turn and opens once the ones before it have been hidden,
//   in the order they were asked for. Waiting overlays die with the scene they were asked over.
//   Options::onOpen runs when its turn comes, just before it is built: whatever the overlay
//   owns on the screen below (a blurred backdrop, a flag that says it is up) is laid there.
//   Overlay order: create, show(Will), transition, show(Did); hide: hide(Will), transition,
//   hide(Did), destroy.
// - A scene's timers started with the scene as owner die with it.
// - Calls made during a transition wait their turn: a gotoScene during another one runs when it
//   has finished.
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/display.h"
#include "platform/motion.h"
#include "platform/value.h"

namespace scene {

enum class Phase { Will, Did };

enum class Effect {
  None,
  FromRight,  // the new scene slides in from the right (going deeper)
  FromLeft,   // from the left (going back)
  Fade,
  ZoomFade,   // overlays: zoom in and fade in
  SlideDown,  // overlays: slide out downwards
  FromTop,    // overlays: slide in from above
};

class Params {
 public:
  Params& set(const std::string& key, Value v) {
    values_[key] = std::move(v);
    return *this;
  }
  double number(const std::string& key, double fallback = 0) const;
  std::string text(const std::string& key, const std::string& fallback = "") const;
  bool has(const std::string& key) const { return values_.count(key) != 0; }

 private:
  std::map<std::string, Value> values_;
};

class Scene {
 public:
  virtual ~Scene();
  virtual void create(const Params&) {}
  virtual void show(Phase) {}
  virtual void hide(Phase) {}
  virtual void destroy() {}

  display::Group* view() const { return view_; }
  const std::string& name() const { return name_; }
  // For overlays: the scene beneath, as it was when the overlay was shown.
  Scene* below() const { return below_; }

  // Timers owned by this scene: cancelled when it is destroyed.
  timers::Handle after(double ms, std::function<void()> fn);
  timers::Handle every(double ms, std::function<void()> fn);

 private:
  friend class Manager;
  display::Group* view_ = nullptr;
  std::string name_;
  Scene* below_ = nullptr;
};

using Factory = std::function<std::unique_ptr<Scene>()>;
void registerScene(const std::string& name, Factory factory);
bool isRegistered(const std::string& name);

struct Options {
  Effect effect = Effect::None;
  double time = 0;
  Params params{};
  std::function<void()> onOpen{};  // overlays only: runs when it is its turn to open
};

void gotoScene(const std::string& name, Options options = {});
void showOverlay(const std::string& name, Options options = {});
void hideOverlay(Effect effect = Effect::SlideDown, double time = 200);

std::string currentName();      // "" before the first scene
std::string overlayName();      // "" when none shows
std::size_t waitingOverlays();  // overlays asked for that wait for the one showing
Scene* current();
Scene* overlay();
bool isTransitioning();

// Discards every scene and overlay without their events (tests, a fresh driver run).
void reset();

}  // namespace scene
