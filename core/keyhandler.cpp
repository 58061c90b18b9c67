#include "core/keyhandler.h"

#include <map>
#include <set>
#include <utility>

#include "core/state.h"
#include "core/ui.h"
#include "platform/device.h"
#include "platform/motion.h"

namespace {

timers::Handle g_unlock;

std::map<std::string, std::function<void()>>& answers() {
  static std::map<std::string, std::function<void()>> byScreen;
  return byScreen;
}

std::set<std::string>& holders() {
  static std::set<std::string> overlays;
  return overlays;
}

// Every answer holds the key off for a second, so presses that come while a scene change or
// an overlay is still moving cannot stack up.
void takeLock() {
  keyallowBack = false;
  timers::cancel(g_unlock);
  g_unlock = timers::after(1000, [] { keyallowBack = true; });
}

}  // namespace

namespace backkey {

void goBack(const std::string& name, scene::Params params) {
  scene::gotoScene(name,
                   {.effect = scene::Effect::FromLeft, .time = ui::kSlideMs, .params = std::move(params)});
}

void leaveMainScreen() {
  timers::cancel(timerMenu);
  goBack("m_title");
}

void closeOverlay() {
  scene::hideOverlay(scene::Effect::SlideDown, ui::kSlideMs);
}

void toggleQuestion(bool& open, const char* overlay) {
  ui::vibrateOnce();
  // Over another overlay (a balloon) the question would only wait behind it, and a second press
  // would then close the wrong one. The question itself still showing while its flag is down is
  // on its way out (its own bar closed it): the new one opens as soon as it has slid away.
  const bool leaving = scene::overlayName() == overlay;
  if (!open && ((!scene::overlayName().empty() && !leaving) || scene::waitingOverlays() > 0)) return;
  if (!open) {
    scene::showOverlay(overlay, {.effect = scene::Effect::ZoomFade, .time = ui::kSlideMs, .params = {}});
    open = true;
  } else {
    closeOverlay();
    open = false;
  }
}

bool busy() {
  return addingxp || animatingobject;
}

}  // namespace backkey

void answerBackKey(const std::string& screen, std::function<void()> onBack) {
  answers()[screen] = std::move(onBack);
}

void holdBackKey(const std::string& overlay) {
  holders().insert(overlay);
}

void installKeyHandler() {
  device::setBackKeyListener(onKeyEvent);
}

void removeKeyHandler() {
  device::setBackKeyListener({});
}

bool onKeyEvent() {
  auto answer = answers().find(scene::currentName());
  if (!keyallowBack || answer == answers().end() || !answer->second) return true;
  if (holders().count(scene::overlayName())) return true;
  takeLock();
  answer->second();
  return true;
}
