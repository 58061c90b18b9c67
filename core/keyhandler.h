#pragma once
// The system back key. Screens that answer it install the handler when they have been shown and
// remove it when they are about to hide. Each screen that answers the key says what it does
// where it is registered (answerBackKey); a press asks the overlay on top first (an overlay that
// holds the key keeps it from doing anything), then the screen.
#include <functional>
#include <string>

#include "platform/scene.h"

void installKeyHandler();
void removeKeyHandler();
// Handles one back press; true when the game used it.
bool onKeyEvent();

// What the back key does while `screen` shows. The key then rests for a second, so presses
// that come while a scene change or an overlay is still moving cannot stack up. A screen with
// no answer leaves the key alone.
void answerBackKey(const std::string& screen, std::function<void()> onBack);
// While `overlay` shows, the back key does nothing at all (and does not rest either).
void holdBackKey(const std::string& overlay);

// The pieces the screens' answers are made of.
namespace backkey {
// Back to the screen `name` with the going-back slide.
void goBack(const std::string& name, scene::Params params = {});
// From a main screen (dashboard, charts, shop) back to the title; its refresh timer stops.
void leaveMainScreen();
// Closes the overlay on top with the slide down.
void closeOverlay();
// The quit and pause questions: the key opens them and, pressed again, closes them.
void toggleQuestion(bool& open, const char* overlay);
// True while an award or an animation runs, when the main screens let the key pass.
bool busy();
}  // namespace backkey

// A screen that answers the back key while it shows: the handler goes in once the screen has
// been shown and comes out as it is about to hide. Screens with more to do call these first.
class BackKeyScene : public scene::Scene {
 public:
  void show(scene::Phase phase) override {
    if (phase == scene::Phase::Did) installKeyHandler();
  }
  void hide(scene::Phase phase) override {
    if (phase == scene::Phase::Will) removeKeyHandler();
  }
};
