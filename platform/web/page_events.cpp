// What the page sends the game: pointer events (the finger), the keyboard of
// the <input> under a text field, the back key (Escape, the Android back gesture), and the
// page's life (hidden, shown again, closed). Called from platform/web/js/page.js.
#include <emscripten.h>

#include <string>

#include "platform/device.h"
#include "platform/display.h"
#include "platform/engine/runtime.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/tasks.h"
#include "platform/web/page_js.h"
#include "platform/web/page_main.h"
#include "platform/web/page_state.h"

namespace {

using webpage::page;

void settle() {
  webpage::afterEvent();
}

bool live() {
  if (!page() || page()->exited) return false;
  webpage::beforeEvent();
  return true;
}

}  // namespace

extern "C" {

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; x, y in canvas pixels.
EMSCRIPTEN_KEEPALIVE void ovr_pointer(int phase, int id, double x, double y) {
  if (!live()) return;
  double cx = 0, cy = 0;
  page()->backend->canvasToContent(x, y, cx, cy);
  static const display::Touch::Phase phases[] = {display::Touch::Phase::Began, display::Touch::Phase::Moved,
                                                 display::Touch::Phase::Ended,
                                                 display::Touch::Phase::Cancelled};
  if (phase < 0 || phase > 3) return;
  engine::touch(phases[phase], id, cx, cy);
  settle();
}

EMSCRIPTEN_KEEPALIVE void ovr_text_typed(const char* text) {
  display::TextField* field = display::keyboardFocus();
  if (!live() || !field || !text) return;
  engine::typeInto(*field, text);
  settle();
}

EMSCRIPTEN_KEEPALIVE void ovr_text_erase(int count) {
  display::TextField* field = display::keyboardFocus();
  if (!live() || !field || count <= 0) return;
  for (int i = 0; i < count && display::keyboardFocus() == field; ++i) field->eraseCharacters(1);
  settle();
}

EMSCRIPTEN_KEEPALIVE void ovr_text_enter() {
  display::TextField* field = display::keyboardFocus();
  if (!live() || !field) return;
  field->submit();
  settle();
}

EMSCRIPTEN_KEEPALIVE int ovr_key_back() {
  if (!live()) return 0;
  bool used = device::pressBack();
  settle();
  return used ? 1 : 0;
}

// The page went out of sight (another tab, another app, the screen off): a suspend.
EMSCRIPTEN_KEEPALIVE void ovr_page_hidden() {
  auto* p = page();
  if (!live() || p->drive || p->suspended) return;
  p->suspended = true;
  systemevents::dispatch(systemevents::AppEvent::Suspend);
  tasks::runPending();
  ovr_audio_suspend_all(1);
  p->clock.pause();
  ovr_storage_sync();
}

EMSCRIPTEN_KEEPALIVE void ovr_page_visible() {
  auto* p = page();
  if (!live() || p->drive || !p->suspended) return;
  p->suspended = false;
  p->clock.resume();
  ovr_audio_suspend_all(0);
  systemevents::dispatch(systemevents::AppEvent::Resume);
  tasks::runPending();
  p->backend->invalidate();
}

// The page is going away (closed, reloaded, left): the exit event, once.
EMSCRIPTEN_KEEPALIVE void ovr_page_exit() {
  auto* p = page();
  if (!live() || p->drive) return;
  p->exited = true;
  systemevents::dispatch(systemevents::AppEvent::Exit);
  tasks::runPending();
  ovr_storage_sync();
}

EMSCRIPTEN_KEEPALIVE void ovr_resized() {
  if (page()) page()->backend->invalidate();
}

EMSCRIPTEN_KEEPALIVE void ovr_log(const char* line) {
  if (line) debuglog::print(line);
}

}  // extern "C"
