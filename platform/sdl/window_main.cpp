// The window's frame loop: plain play on the real clock, or commands on the virtual clock.
#include "platform/sdl/window_main.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/device.h"
#include "platform/drive/clock_commands.h"
#include "platform/drive/driver.h"
#include "platform/engine/backend.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/sdl/command_lines.h"
#include "platform/sdl/input.h"
#include "platform/sdl/lifecycle.h"
#include "platform/sdl/real_clock.h"
#include "platform/sdl/window_backend.h"
#include "platform/sdl/window_commands.h"
#include "platform/services/fresh_platform.h"
#include "platform/shared/scratch_folder.h"
#include "platform/shared/virtual_clock.h"
#include "platform/system.h"
#include "platform/tasks.h"

namespace sdlwin {

namespace {

struct SdlSession {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  ~SdlSession() {
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
  }
};

bool openWindow(const WindowOptions& o, SdlSession& s, std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  if (TTF_Init() != 0) {
    error = std::string("no fonts: ") + TTF_GetError();
    return false;
  }
  IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
  int w = o.screenW, h = o.screenH;
  // A phone's screen may be taller than the desktop's: the window shrinks, the picture does not.
  SDL_Rect usable;
  const char* driver = SDL_GetCurrentVideoDriver();
  bool dummy = driver && std::string(driver) == "dummy";
  if (!dummy && SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
    double f = std::min({1.0, usable.w * 0.95 / w, usable.h * 0.95 / h});
    w = std::max(1, static_cast<int>(w * f));
    h = std::max(1, static_cast<int>(h * f));
  }
  s.window = SDL_CreateWindow("Ovrelund", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (!s.window) {
    error = std::string("no window: ") + SDL_GetError();
    return false;
  }
  return true;
}

bool createRenderer(SdlSession& s, std::string& error) {
  s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) {
    error = std::string("no renderer: ") + SDL_GetError();
    return false;
  }
  return true;
}

// Building the first scene needs only measuring, and making the renderer is slow (a GL context):
// the two overlap. The content is built on a helper thread while this one makes the renderer,
// and it is joined before anything else runs, so the game still sees one thread at a time.
bool startWhileRendererComes(SdlSession& s, const std::function<void()>& startContent, std::string& error) {
  std::exception_ptr failure;
  std::thread content([&] {
    try {
      startContent();
      tasks::runPending();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  bool ok = createRenderer(s, error);
  content.join();
  if (failure) std::rethrow_exception(failure);
  return ok;
}

// Commands keep the player's own save out of it: a fresh folder unless --documents names one.
bool chooseDocuments(bool scripted, std::string& error) {
  if (!files::documentsFolder().empty()) return true;
  std::string dir;
  if (!scripted) {
    if (char* pref = SDL_GetPrefPath("Ovrelund", "Ovrelund")) {
      dir = pref;
      SDL_free(pref);
      while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    }
  }
  if (scripted) {
    if (!files::useScratchDocuments().empty()) return true;
    error = "cannot make a documents folder";
    return false;
  }
  // A player's save must outlive the run: no fallback to a folder that goes away.
  if (dir.empty()) {
    error = "no folder for the save: name one with --documents";
    return false;
  }
  files::setDocumentsFolder(dir);
  return true;
}

// The game asked to start again (an imported studio): in this window, as a new launch would.
// On the real clock the frame clock is set to now first, so the new game's timers count from here.
void restartIfAsked(const std::function<void()>& startContent, RealClock* clock) {
  if (!device::restartRequested()) return;
  restartPlatform();
  if (clock) engine::runFrame(clock->millis());
  startContent();
  tasks::runPending();
}

// Work posted from another thread (an answer from the network) wakes the loop with this event.
Uint32 g_postedWork = 0;

void wakeForPostedWork() {
  SDL_Event e{};
  e.type = g_postedWork;
  SDL_PushEvent(&e);
}

// Milliseconds the loop may sleep: until the next frame with work or the caret's next blink;
// -1: until an event comes.
int sleepFor(const WindowBackend& backend, double now) {
  double wait = -1;
  double due = engine::nextDue();
  if (due != engine::kNever) wait = due - now;
  double caret = backend.untilCaretBlinks();
  if (caret >= 0 && (wait < 0 || caret < wait)) wait = caret;
  return wait < 0 ? -1 : std::max(1, static_cast<int>(std::ceil(wait)));
}

// Plain play on the real clock: a frame when one has work (33 ms apart while something moves),
// asleep until the next due moment or an event in between; a picture only when it changed.
void playLoop(WindowBackend& backend, Input& input, Lifecycle& life, RealClock& clock,
              const std::function<void()>& startContent) {
  SDL_Event e;
  while (!life.exited()) {
    if (device::closeRequested()) {
      life.exit();
      break;
    }
    restartIfAsked(startContent, &clock);
    if (life.suspended()) {
      if (SDL_WaitEventTimeout(&e, 500)) input.handle(e);
      continue;
    }
    double now = clock.millis();
    double due = engine::nextDue();
    if (due <= now) {
      engine::runFrame(now);
      input.syncTextInput();
      continue;
    }
    if (SDL_WaitEventTimeout(&e, sleepFor(backend, now))) {
      // What the input starts is timed from now, however long the loop slept.
      engine::catchUp(clock.millis());
      input.handle(e);
      while (!life.exited() && SDL_PollEvent(&e)) input.handle(e);
    }
    backend.showChanges();  // what the input changed, or the caret's blink
  }
}

// Commands: the headless driver's answers, on the virtual clock, drawing after each batch.
int driveLoop(WindowBackend& backend, Input& input, Lifecycle& life,
              const std::function<void()>& startContent) {
  CommandLines in(0);
  SDL_Event e;
  while (true) {
    bool happened = false;
    while (SDL_PollEvent(&e)) {
      input.handle(e);
      happened = true;
    }
    if (life.exited()) return 0;
    for (std::string& line : in.take(happened ? 0 : 30)) {
      if (driver::answerLine(line, std::cout)) happened = true;
      restartIfAsked(startContent, nullptr);
    }
    if (happened) {
      input.syncTextInput();
      backend.showChanges();
    }
    if (in.ended()) return 0;
  }
}

}  // namespace

int runWindow(const WindowOptions& o, std::function<void()> startContent) {
  const bool scripted = o.drive;
  SdlSession session;
  std::string error;
  if (!openWindow(o, session, error) || !chooseDocuments(scripted, error)) {
    std::cerr << "ovrelund: " << error << "\n";
    return 1;
  }
  engine::configureDisplay(o.screenW, o.screenH);
  // The window's pixels are the desktop's own: touch areas are measured in them.
  engine::setPixelRatio(1);

  RealClock realClock;
  std::unique_ptr<gameclock::VirtualClock> virtualClock;
  if (scripted) {
    virtualClock = std::make_unique<gameclock::VirtualClock>(o.launchLocalTime.value_or(realClock.now()));
    gameclock::setSource(virtualClock.get());
    driver::driveClockWith(*virtualClock);
  } else {
    gameclock::setSource(&realClock);
    debuglog::setEcho(true);
  }

  auto backend = std::make_unique<WindowBackend>(session.window, o.screenW, o.screenH, scripted);
  engine::setBackend(backend.get());
  addWindowCommands(*backend);
  Lifecycle life(backend->audio(), scripted ? nullptr : &realClock);
  Input input(*backend, life, scripted);

  if (!startWhileRendererComes(session, startContent, error)) {
    std::cerr << "ovrelund: " << error << "\n";
    return 1;
  }
  if (!backend->attachRenderer(session.renderer)) {
    std::cerr << "ovrelund: the renderer cannot draw off screen: " << SDL_GetError() << "\n";
    return 1;
  }
  tasks::runPending();
  backend->drawNow();
  SDL_ShowWindow(session.window);
  noteFirstFrame(session.renderer);
  backend->openAudio();

  int rc = 0;
  if (scripted) {
    rc = driveLoop(*backend, input, life, startContent);
  } else {
    // The platform says the app has started once its main routine has run.
    systemevents::dispatch(systemevents::AppEvent::Start);
    tasks::runPending();
    g_postedWork = SDL_RegisterEvents(1);
    if (g_postedWork != static_cast<Uint32>(-1)) engine::setWakeUp(wakeForPostedWork);
    playLoop(*backend, input, life, realClock, startContent);
    engine::setWakeUp(nullptr);
  }
  // Background jobs (board requests) are the program's to wait for or leave behind on its way
  // out: nothing here waits on them.
  engine::setBackend(nullptr);
  gameclock::setSource(nullptr);
  backend.reset();
  files::removeScratchDocuments();
  return rc;
}

}  // namespace sdlwin
