#pragma once
// The system back key. Screens that answer it install the handler when they have been shown and
// remove it when they are about to hide; onKeyEvent decides by the current scene and overlay.
#include "platform/scene.h"

void installKeyHandler();
void removeKeyHandler();
// Handles one back press; true when the game used it.
bool onKeyEvent();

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
