// Starting the page: the backend, the clock, the save's storage, the first scene, the loop.
#include "platform/web/page_main.h"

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
}

PageState* page() {
  return g_page;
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
  state.nextFrame = state.clock.millis();
  ovr_start_loop();
  return 0;
}

}  // namespace webpage
