#pragma once
// What the page's event handlers share once the page has started (page_main.cpp makes it).
#include <memory>

#include "platform/shared/virtual_clock.h"
#include "platform/web/canvas_backend.h"
#include "platform/web/page_clock.h"

namespace webpage {

struct PageState {
  bool drive = false;
  std::unique_ptr<CanvasBackend> backend;
  PageClock clock;
  std::unique_ptr<gameclock::VirtualClock> virtualClock;
  bool suspended = false;
  bool exited = false;
};

// nullptr until run() has set the page up.
PageState* page();

}  // namespace webpage
