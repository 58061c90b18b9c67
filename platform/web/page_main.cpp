// Starting the page: the backend, the clock, the save's storage, the first scene; and the loop
// that runs a frame only when one has work, asleep in between (js/page.js keeps its time).
#include "platform/web/page_main.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/device.h"
#include "platform/drive/clock_commands.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/system.h"
#include "platform/tasks.h"
#include "platform/web/page_commands.h"
#include "platform/web/page_js.h"
#include "platform/web/page_state.h"
#include "platform/web/page_storage.h"

namespace webpage {

namespace {

PageState* g_page = nullptr;

// A frame this close to its moment runs now, at that moment: a display frame comes a little
// early or late, and waiting for the next would leave a gap of a whole one.
constexpr double kEarlyMs = 3;

void wakeFromPost() {
  ovr_wake();
}

// Milliseconds until the loop must look again (a frame due, the caret's blink); -1: not until
// something wakes it.
double untilNext(PageState& p) {
  double wait = -1;
  double due = engine::nextDue();
  if (due != engine::kNever) wait = std::max(0.0, due - p.clock.millis());
  double caret = p.backend->untilCaretBlinks();
  if (caret >= 0 && (wait < 0 || caret < wait)) wait = caret;
  return wait;
}

}  // namespace

PageState* page() {
  return g_page;
}

void beforeEvent() {
  if (g_page && !g_page->drive && !g_page->suspended) engine::catchUp(g_page->clock.millis());
}

bool closeIfAsked() {
  if (!g_page || g_page->exited || !device::closeRequested()) return false;
  // Quit: the game saves as on leaving, and the page closes it with a way back in.
  g_page->exited = true;
  systemevents::dispatch(systemevents::AppEvent::Exit);
  tasks::runPending();
  ovr_storage_sync();
  ovr_page_closed();
  return true;
}

void afterEvent() {
  if (!g_page) return;
  tasks::runPending();
  g_page->backend->showChanges();
  ovr_wake();
}

int run(const PageOptions& o, std::function<void()> startContent) {
  static PageState state;
  state.drive = o.drive;
  engine::configureDisplay(o.screenW, o.screenH);
  // A finger is measured in CSS pixels: the touch areas need the page's ratio to them.
  engine::setPixelRatio(ovr_pixel_ratio());
  if (o.drive) {
    state.virtualClock =
        std::make_unique<gameclock::VirtualClock>(o.launchLocalTime.value_or(state.clock.now()));
    gameclock::setSource(state.virtualClock.get());
    driver::driveClockWith(*state.virtualClock);
  } else {
    gameclock::setSource(&state.clock);
    debuglog::setEcho(true);  // the browser's console
  }
  state.backend = std::make_unique<CanvasBackend>(o.screenW, o.screenH, o.drive);
  engine::setBackend(state.backend.get());
  useBrowserStorage();
  addPageCommands(*state.backend);
  g_page = &state;

  startContent();
  tasks::runPending();
  state.backend->drawNow();
  if (!o.drive) {
    // The platform says the app has started once its main routine has run.
    systemevents::dispatch(systemevents::AppEvent::Start);
    tasks::runPending();
  }
  engine::setWakeUp(wakeFromPost);
  ovr_start_loop();
  return 0;
}

}  // namespace webpage

using webpage::page;

// One turn of the page's loop: a frame when one is due, else the changes painted (a picture
// arrived, the page resized, the caret blinked). Answers how long the loop may sleep.
extern "C" EMSCRIPTEN_KEEPALIVE double ovr_frame() {
  auto* p = page();
  if (!p || p->exited || !webpage::mayTurn()) return -1;
  // Driven, frames run by `wait` alone: the loop only paints what the commands changed.
  if (p->drive) {
    p->backend->showChanges();
    webpage::closeIfAsked();
    return -1;
  }
  if (p->suspended) return -1;
  double now = p->clock.millis();
  double due = engine::nextDue();
  if (due <= now + webpage::kEarlyMs) {
    engine::runFrame(std::max(now, due));
  } else {
    p->backend->showChanges();
  }
  if (webpage::closeIfAsked()) return -1;
  return webpage::untilNext(*p);
}
