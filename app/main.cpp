// ovrelund: the game in a window, or under the headless driver.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/demo_scene.h"
#include "app/options.h"
#include "app/setup.h"
#include "app/studio_commands.h"
#include "core/save_tool.h"
#include "core/settings.h"
#include "core/state_lookup.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/drive/clock_commands.h"
#include "platform/drive/driver.h"
#include "platform/engine/backend.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/services/fresh_platform.h"
#include "platform/services/standins.h"
#include "platform/shared/scratch_folder.h"
#include "platform/shared/virtual_clock.h"
#include "platform/system.h"
#include "platform/tasks.h"
#include "start/startup.h"

#ifdef OVRELUND_HAVE_SDL
#include "platform/sdl/window_main.h"
#endif

namespace {

// How long the way out waits for background jobs: one about to end is joined, one still waiting
// on a slow board is left behind.
constexpr std::chrono::milliseconds kLeaveGrace{200};

// The end of a run. The exit event has saved the game by now, and a board request still pending
// would only be logged: it is abandoned, not waited for (a slow board held the window open for
// up to 10 s). With a worker still running the process ends at once, since the static
// destructors would wait for it or run under it.
int leave(int rc) {
  if (tasks::joinBackgroundWithin(kLeaveGrace)) return rc;
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(rc);
}

void startContent(const LaunchOptions& o) {
  if (!o.demo.empty()) {
    registerDemoScenes();
    scene::gotoScene(o.demo == "bench" ? "dev_bench" : "dev_demo");
    tasks::runPending();
    return;
  }
  startGame();
  tasks::runPending();
}

// The driver on the virtual clock: commands from standard input until `quit` or the end.
int runHeadless(const LaunchOptions& o, long long launch) {
  static headless::Backend backend;
  static gameclock::VirtualClock clock(launch);
  engine::setBackend(&backend);
  gameclock::setSource(&clock);
  engine::configureDisplay(o.screenW, o.screenH);
  engine::setPixelRatio(o.pixelRatio);
  // The driver checks what the game asks of a phone's services: their stand-ins answer.
  standins::setPresent(true);
  if (files::documentsFolder().empty()) {
    if (files::useScratchDocuments().empty()) {
      std::cerr << "cannot make a documents folder\n";
      return 1;
    }
  }
  driver::driveClockWith(clock);
  startContent(o);
  std::string line;
  while (std::getline(std::cin, line)) {
    driver::answerLine(line, std::cout);
    // An imported studio: the game starts again on it, as a new launch would.
    if (device::restartRequested()) {
      restartPlatform();
      startContent(o);
    }
  }
  files::removeScratchDocuments();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  LaunchOptions o;
  std::string error;
  if (!parseOptions(argc, argv, o, error)) {
    if (!error.empty()) std::cerr << "ovrelund: " << error << "\n";
    std::cerr << usage();
    return error.empty() ? 0 : 2;
  }
  if (!setUpPlatform(o, error)) {
    std::cerr << "ovrelund: " << error << "\n";
    return 1;
  }
  if (!o.decodeSave.empty()) return decodeSaveFile(o.decodeSave, std::cout, std::cerr);
  if (!o.encodeSave.empty()) return encodeSaveFile(o.encodeSave, std::cout, std::cerr);
  // Both drivers (headless and --drive) read the game's state the same way.
  driver::setStateReader(lookupState);
  driver::setSavedReader([](const std::string& key) { return std::optional<Value>(settings.get(key)); });
  addStudioCommands();
  // The driven runs start their virtual clock at --now, or at the real time.
  std::optional<long long> launch;
  if (!o.now.empty()) {
    long long t = 0;
    if (!driver::parseLocalTime(o.now, t)) {
      std::cerr << "--now takes YYYY-MM-DDTHH:MM:SS\n";
      return 2;
    }
    launch = t;
  }
  if (o.headless) return leave(runHeadless(o, launch.value_or(gameclock::now())));
#ifdef OVRELUND_HAVE_SDL
  sdlwin::WindowOptions window;
  window.drive = o.drive;
  window.screenW = o.screenW;
  window.screenH = o.screenH;
  if (o.drive) window.launchLocalTime = launch;
  return leave(sdlwin::runWindow(window, [&o] { startContent(o); }));
#else
  std::cerr << "ovrelund: this build has no window; run it with --headless\n";
  return 2;
#endif
}
