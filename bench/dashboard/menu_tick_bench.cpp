// The dashboard's one-second tick with fifteen apps that all sold since the last one, and the
// stats panel shown: the rows and panel are rewritten in place, only the falling icons are new.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/settings.h"
#include "core/state.h"
#include "dashboard/m_menu.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/random.h"
#include "platform/shared/virtual_clock.h"
#include "start/startup.h"

// Builds a fresh game on the headless backend, enters m_menu and times menuTick alone, with setup
// and teardown outside the loop. The clock is a local, so the source is set back to null before it
// goes out of scope.
static void BM_MenuTickFifteenSold(benchmark::State& state) {
  headless::Backend backend;
  gameclock::VirtualClock clock(gameclock::fromFields({2020, 3, 7, 13, 5, 9}));
  gameclock::setSource(&clock);
  engine::setBackend(&backend);
  engine::configureDisplay(640, 960);
  engine::resetAll();
  files::setResourceFolder(OVRELUND_SOURCE_DIR "/assets");
  auto docs = std::filesystem::temp_directory_path() / "ovrelund-bench-dashboard";
  std::filesystem::create_directories(docs);
  files::setDocumentsFolder(docs.string());
  std::string error;
  config::load(OVRELUND_SOURCE_DIR "/config/android.json", error);
  rnd::seed(1);
  freshGame(startOptions());
  loadData();
  initData();
  player.tutorial = 6;
  player.tutorial7 = 1;
  player.skill_app_limit = 15;
  for (int i = 1; i <= 15; ++i) {
    App a;
    a.title = "Seller " + std::to_string(i);
    a.category = 1;
    a.progress = a.complexity = 3;
    player.apps.push_back(a);
  }
  // The count is a field of its own, which adding to `apps` does not change, so it is set to
  // match.
  player.numapps = 15;
  player.daysales.assign(7, 0);
  player.daysales[1] = 50;
  scene::gotoScene("m_menu");
  // Gives the scene change time to happen before current() is read.
  engine::advance(500);
  auto* menu = dynamic_cast<MenuScene*>(scene::current());
  // Counted before the loop, so the icons dropped by the timed ticks are not in it.
  size_t objects = engine::liveObjects();
  for (auto _ : state) {
    // Raised again before each tick, so every iteration has fifteen sales to show even if the last
    // tick lowered the flags.
    player.sold = true;
    for (App& a : player.apps) a.solditem = true;
    menu->menuTick();
  }
  state.counters["objects_on_screen"] = static_cast<double>(objects);
  engine::resetAll();
  gameclock::setSource(nullptr);
  std::filesystem::remove_all(docs);
}
// The loop never calls engine::advance to let falling icons finish, so the fixed count bounds how
// many can pile up.
BENCHMARK(BM_MenuTickFifteenSold)->Iterations(200);

BENCHMARK_MAIN();
