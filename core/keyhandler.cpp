#include "core/keyhandler.h"

#include <string>

#include "core/state.h"
#include "core/ui.h"
#include "platform/device.h"
#include "platform/motion.h"
#include "platform/scene.h"

namespace {

timers::Handle g_unlock;

// Every action holds the key off for a second, so presses that come while a scene change or
// an overlay is still moving cannot stack up.
void takeLock() {
  keyallowBack = false;
  timers::cancel(g_unlock);
  g_unlock = timers::after(1000, [] { keyallowBack = true; });
}

void goBack(const std::string& name, scene::Params params = {}) {
  scene::gotoScene(name, {.effect = scene::Effect::FromLeft, .time = 200, .params = std::move(params)});
}

void leaveMainScreen() {
  timers::cancel(timerMenu);
  goBack("m_title");
}

void closeOverlay() {
  scene::hideOverlay(scene::Effect::SlideDown, 200);
}

// The quit and pause questions: the back key opens them and, pressed again, closes them.
void toggleQuestion(bool& open, const char* overlay) {
  ui::vibrateOnce();
  // Over another overlay (a balloon) the question would only wait behind it, and a second press
  // would then close the wrong one.
  if (!open && (!scene::overlayName().empty() || scene::waitingOverlays() > 0)) return;
  if (!open) {
    scene::showOverlay(overlay, {.effect = scene::Effect::ZoomFade, .time = 200, .params = {}});
    open = true;
  } else {
    closeOverlay();
    open = false;
  }
}

bool isRatingPrompt(const std::string& overlay) {
  return overlay == "ov_chooserating" || overlay == "ov_askforreview";
}

bool knownScreen(const std::string& s) {
  static const char* const kScreens[] = {"m_menu", "ov_appwiz1", "ov_appwiz2", "ov_appwiz3", "m_charts",
                                         "m_shop", "m_credits",  "m_options",  "m_title",    "m_game"};
  for (const char* k : kScreens)
    if (s == k) return true;
  return false;
}

}  // namespace

void installKeyHandler() {
  device::setBackKeyListener(onKeyEvent);
}

void removeKeyHandler() {
  device::setBackKeyListener({});
}

bool onKeyEvent() {
  const std::string screen = scene::currentName();
  if (!keyallowBack || !knownScreen(screen)) return true;
  // The rating prompts close only through their own buttons; a quit question laid over them
  // would take them away unanswered.
  if (screen == "m_title" && isRatingPrompt(scene::overlayName())) return true;
  takeLock();
  const bool busy = addingxp || animatingobject;
  if (screen == "m_menu") {
    if (ovID >= 1 && ovID <= 5) {
      ui::removeBackdrop();
      closeOverlay();
    } else if (ovID == 0 && !busy) {
      leaveMainScreen();
    }
  } else if (screen == "ov_appwiz1") {
    newapp.update = false;
    goBack("m_menu");
  } else if (screen == "ov_appwiz2") {
    goBack("ov_appwiz1", scene::Params().set("appID", player.curappID));
  } else if (screen == "ov_appwiz3") {
    goBack("ov_appwiz2", scene::Params().set("appID", player.curappID));
  } else if (screen == "m_charts") {
    leaveMainScreen();
  } else if (screen == "m_shop") {
    if (keyconfirmBuy) {
      ui::removeBackdrop();
      closeOverlay();
      keyconfirmBuy = false;
    } else if (!busy) {
      leaveMainScreen();
    }
  } else if (screen == "m_credits" || screen == "m_options") {
    goBack("m_title");
  } else if (screen == "m_title") {
    toggleQuestion(keyconfirmQuit, "ov_confirmquit");
  } else if (screen == "m_game") {
    toggleQuestion(keyconfirmGame, "ov_pausegame");
  }
  return true;
}
