/*
 * Translates SDL events into engine touches, key actions, typed text and calls on the app's life
 * cycle. handle() is the way in; mouse and finger events go on through touchAt(), which converts
 * window to content coordinates and then runs the pending tasks. mouseDown_ and fingers_ record
 * which touches have begun, so a move or end without a beginning is dropped and cancelTouches()
 * knows what is still open. syncTextInput() stands apart from handle() and has to be called for
 * the system's text input to follow the focus.
 */
#include "platform/sdl/input.h"

#include "platform/device.h"
#include "platform/display.h"
#include "platform/engine/runtime.h"
#include "platform/tasks.h"
#include "platform/utf8.h"

namespace sdlwin {

namespace {

using Phase = display::Touch::Phase;

}  // namespace

void typeIntoFocus(const std::string& text) {
  display::TextField* field = display::keyboardFocus();
  if (field) engine::typeInto(*field, text);
}

std::string oneLinePaste(const std::string& text, size_t maxBytes) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t n = utf8::charBytes(text, i);
    // Checked before the whole character is added, so none is cut in half: with maxBytes 4, "abc"
    // followed by a two-byte character ends after "abc".
    if (out.size() + n > maxBytes) break;
    // Only the \r is skipped here; the \n writes the space on the next turn, so "a\r\nb" becomes
    // "a b".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;  // a Windows line break is one space
      continue;
    }
    if (c == '\n' || c == '\r' || c == '\t') {
      out += ' ';
    } else if (c >= 0x20 && c != 0x7F) {
      // Copies all n bytes at once. Because c is unsigned, the lead bytes of multi-byte characters
      // are above 0x20 and pass the test.
      out.append(text, i, n);
    }
    i += n;
  }
  return out;
}

bool wheelAt(double x, double y, double notches) {
  // A notch moves the list by about half a row, as phones' own lists go under a mouse.
  constexpr double kPointsPerNotch = 40;
  // The sign turns round: one notch away from the player, +1, reaches scrollAt as -40.
  bool moved = engine::scrollAt(x, y, -notches * kPointsPerNotch);
  tasks::runPending();
  return moved;
}

void Input::touchAt(int phase, int id, double wx, double wy) {
  double cx, cy;
  backend_.windowToContent(wx, wy, cx, cy);
  engine::touch(static_cast<Phase>(phase), id, cx, cy);
  tasks::runPending();
}

// Open touches finish as Cancelled, not Ended. Once the records are cleared, a late button-up or
// finger-up finds no beginning and is ignored.
void Input::cancelTouches() {
  if (mouseDown_) engine::touch(Phase::Cancelled, 0, 0, 0);
  for (auto& [finger, id] : fingers_) engine::touch(Phase::Cancelled, id, 0, 0);
  mouseDown_ = false;
  fingers_.clear();
}

void Input::key(const SDL_KeyboardEvent& k) {
  SDL_Keycode code = k.keysym.sym;
  if (k.type == SDL_KEYUP) {
    // The back key counts when it is let go, as on the phone.
    if (code == SDLK_ESCAPE || code == SDLK_AC_BACK) {
      device::pressBack();
      tasks::runPending();
    }
    return;
  }
  display::TextField* field = display::keyboardFocus();
  if (!field) return;
  if (code == SDLK_BACKSPACE) {
    field->eraseCharacters(1);
  } else if (code == SDLK_RETURN || code == SDLK_KP_ENTER) {
    // Backspace may repeat while held, but a held Enter submits only once.
    if (!k.repeat) field->submit();
  } else if (code == SDLK_v && (k.keysym.mod & (KMOD_CTRL | KMOD_GUI)) && SDL_HasClipboardText()) {
    char* clip = SDL_GetClipboardText();
    // A one-line field takes a line's worth; a pasted book would only stall the frame loop.
    typeIntoFocus(oneLinePaste(clip ? clip : "", 1024));
    // SDL hands over its own copy of the clipboard text, which the caller must release with
    // SDL_free.
    SDL_free(clip);
  }
  tasks::runPending();
}

void Input::handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      // SDL can also report a finger as a mouse with this id. Skipping those events here and below
      // keeps one finger from becoming two touches.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      mouseDown_ = true;
      touchAt(static_cast<int>(Phase::Began), 0, e.button.x, e.button.y);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      touchAt(static_cast<int>(Phase::Moved), 0, e.motion.x, e.motion.y);
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      mouseDown_ = false;
      touchAt(static_cast<int>(Phase::Ended), 0, e.button.x, e.button.y);
      break;
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      double cx, cy;
      backend_.windowToContent(mx, my, cx, cy);
      double notches = e.wheel.y;
      // With flipped ("natural") scrolling SDL reports the opposite sign, so this brings it back
      // to positive for away from the player.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      wheelAt(cx, cy, notches);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come as fractions of the window: 0.5 in a window 800 wide is 400.
      int ww = 1, wh = 1;
      if (SDL_Window* w = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(w, &ww, &wh);
      double wx = e.tfinger.x * ww, wy = e.tfinger.y * wh;
      if (e.type == SDL_FINGERDOWN) {
        int id = 1;
        // Takes the lowest free id: with 1 and 3 still down, the next finger becomes 2.
        while (true) {
          bool used = false;
          for (auto& [f, i] : fingers_) used = used || i == id;
          if (!used) break;
          ++id;
        }
        fingers_[e.tfinger.fingerId] = id;
        touchAt(static_cast<int>(Phase::Began), id, wx, wy);
      } else {
        auto it = fingers_.find(e.tfinger.fingerId);
        if (it == fingers_.end()) break;
        // The id is copied out first, since erasing the entry invalidates the iterator before
        // touchAt() runs.
        int id = it->second;
        if (e.type == SDL_FINGERUP) fingers_.erase(it);
        touchAt(static_cast<int>(e.type == SDL_FINGERUP ? Phase::Ended : Phase::Moved), id, wx, wy);
      }
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      key(e.key);
      break;
    case SDL_TEXTINPUT:
      typeIntoFocus(e.text.text);
      tasks::runPending();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
          // Touches are cancelled before suspending, so the game has them closed by the time it
          // gets the Suspend event.
          cancelTouches();
          if (!scripted_) life_.suspend();
          break;
        case SDL_WINDOWEVENT_RESTORED:
          if (!scripted_) life_.resume();
          backend_.invalidate();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          cancelTouches();
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          backend_.invalidate();
          break;
        default:
          break;
      }
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      cancelTouches();
      if (!scripted_) life_.suspend();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      if (!scripted_) life_.resume();
      backend_.invalidate();
      break;
    case SDL_APP_TERMINATING:
    case SDL_QUIT:
      // Unlike suspend and resume, closing is passed on in scripted runs too.
      life_.exit();
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      backend_.invalidate();
      break;
    default:
      break;
  }
}

void Input::syncTextInput() {
  // Desktop SDL starts with text input on; ask it rather than remember.
  bool want = display::keyboardFocus() != nullptr;
  // SDL is called only on a change, so this may run every frame.
  if (want == static_cast<bool>(SDL_IsTextInputActive())) return;
  if (want) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

}  // namespace sdlwin
