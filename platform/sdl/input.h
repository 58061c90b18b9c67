#pragma once
// Device input to engine input: the mouse and fingers as touches, Escape and the Android back
// key as the back key, typing into the focused one-line field, the window's and the system's
// app events as suspend, resume and exit.
#include <SDL.h>

#include <map>
#include <string>

#include "platform/sdl/lifecycle.h"
#include "platform/sdl/window_backend.h"

namespace sdlwin {

class Input {
 public:
  // `scripted`: commands own the app events, so the window's minimising is not one.
  Input(WindowBackend& backend, Lifecycle& life, bool scripted)
      : backend_(backend), life_(life), scripted_(scripted) {}
  void handle(const SDL_Event& e);
  // Turns the system's text input on while a field has the focus, off otherwise.
  void syncTextInput();

 private:
  void touchAt(int phase, int id, double wx, double wy);
  void cancelTouches();
  void key(const SDL_KeyboardEvent& k);

  WindowBackend& backend_;
  Lifecycle& life_;
  bool scripted_;
  bool mouseDown_ = false;
  std::map<SDL_FingerID, int> fingers_;  // finger -> engine touch id (from 1; 0 is the mouse)
};

// Types `text` into the focused field one character at a time (one edit event each), as a
// keyboard would, stopping if the field loses the focus.
void typeIntoFocus(const std::string& text);
// Wheel notches at (x, y) in content points (positive: away from the player, up the list).
bool wheelAt(double x, double y, double notches);
// Pasted text for a one-line field: line breaks and tabs become spaces, other control
// characters go, and it is cut (at a character boundary) to `maxBytes`.
std::string oneLinePaste(const std::string& text, size_t maxBytes);

}  // namespace sdlwin
