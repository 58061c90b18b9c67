// What the page sends the game: pointer events (the finger), the keyboard of
// the <input> under a text field, the back key (Escape, the Android back gesture), and the
// page's life (hidden, shown again, turned sideways, closed, the game moving to another tab).
// Called from platform/web/js/page.js, site/events.js and the page's notices (js/tabs.js,
// js/sideways.js).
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

// Why the game is paused: out of sight, or on a phone turned sideways. It plays again when no
// reason is left. The driven page takes its application events from the driver only.
enum Away : unsigned { kHidden = 1, kSideways = 2 };
unsigned g_away = 0;
// The game went to another tab before this one had started it.
bool g_gone = false;

void settle() {
  webpage::afterEvent();
}

bool live() {
  return page() && !page()->exited && !g_gone;
}

// Touches, typing and the back key reach a game that plays, not one paused under a notice. What
// they start is timed from now, however long the loop slept.
bool playing() {
  if (!live() || page()->suspended) return false;
  webpage::beforeEvent();
  return true;
}

void suspend() {
  auto* p = page();
  webpage::beforeEvent();  // the frame clock up to this moment, before the clock stops
  p->suspended = true;
  systemevents::dispatch(systemevents::AppEvent::Suspend);
  tasks::runPending();
  ovr_audio_suspend_all(1);
  p->clock.pause();
  ovr_storage_sync();
}

void resume() {
  auto* p = page();
  p->suspended = false;
  p->clock.resume();
  ovr_audio_suspend_all(0);
  systemevents::dispatch(systemevents::AppEvent::Resume);
  tasks::runPending();
  p->backend->invalidate();
}

// Suspends or resumes as the reasons say (they may have come before the game started).
void followAway() {
  auto* p = page();
  if (!live() || p->drive) return;
  if (g_away && !p->suspended) suspend();
  if (!g_away && p->suspended) resume();
}

void setAway(unsigned reason, bool on) {
  g_away = on ? g_away | reason : g_away & ~reason;
  followAway();
}

// The game ends in this tab without an exit event of its own (it has saved, or must not).
void endHere() {
  auto* p = page();
  p->exited = true;
  ovr_audio_suspend_all(1);
}

}  // namespace

namespace webpage {

bool mayTurn() {
  auto* p = page();
  if (p && !p->exited && g_gone) endHere();
  if (!live()) return false;
  if (device::restartRequested()) {
    // An imported studio is in place: no exit save (it would write the old studio over it).
    endHere();
    ovr_page_restart();
    return false;
  }
  followAway();
  return true;
}

}  // namespace webpage

extern "C" {

// phase: 0 began, 1 moved, 2 ended, 3 cancelled; x, y in canvas pixels.
EMSCRIPTEN_KEEPALIVE void ovr_pointer(int phase, int id, double x, double y) {
  if (!playing()) return;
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
  if (!playing() || !field || !text) return;
  engine::typeInto(*field, text);
  settle();
}

EMSCRIPTEN_KEEPALIVE void ovr_text_erase(int count) {
  display::TextField* field = display::keyboardFocus();
  if (!playing() || !field || count <= 0) return;
  for (int i = 0; i < count && display::keyboardFocus() == field; ++i) field->eraseCharacters(1);
  settle();
}

EMSCRIPTEN_KEEPALIVE void ovr_text_enter() {
  display::TextField* field = display::keyboardFocus();
  if (!playing() || !field) return;
  field->submit();
  settle();
}

EMSCRIPTEN_KEEPALIVE int ovr_key_back() {
  if (!playing()) return 0;
  bool used = device::pressBack();
  settle();
  return used ? 1 : 0;
}

// The page went out of sight (another tab, another app, the screen off): a suspend.
EMSCRIPTEN_KEEPALIVE void ovr_page_hidden() {
  setAway(kHidden, true);
}

EMSCRIPTEN_KEEPALIVE void ovr_page_visible() {
  setAway(kHidden, false);
}

// A phone turned sideways (1) or upright again (0): the game waits under a notice meanwhile.
EMSCRIPTEN_KEEPALIVE void ovr_page_sideways(int sideways) {
  setAway(kSideways, sideways != 0);
}

// Another tab asked for the game (save 1: this tab saves first, as on leaving), or has taken it
// already (save 0: this tab must write nothing more). Either way it ends here.
EMSCRIPTEN_KEEPALIVE void ovr_page_let_go(int save) {
  auto* p = page();
  if (!p) {
    g_gone = true;
    return;
  }
  if (!live()) return;
  if (save) {
    webpage::beforeEvent();
    systemevents::dispatch(systemevents::AppEvent::Exit);
    tasks::runPending();
    ovr_storage_sync();
  }
  endHere();
}

// The page is going away (closed, reloaded, left): the exit event, once.
EMSCRIPTEN_KEEPALIVE void ovr_page_exit() {
  auto* p = page();
  if (!live() || p->drive) return;
  webpage::beforeEvent();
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
