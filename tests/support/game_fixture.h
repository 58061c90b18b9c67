#pragma once
// The real game, in-process, on the headless backend and the virtual clock, driven by the same
// commands as `ovrelund --headless`. Each test starts from a fresh documents folder and fresh
// globals, so nothing leaks from one test to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/screens.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/state_lookup.h"
#include "core/ui.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/drive/clock_commands.h"
#include "platform/drive/driver.h"
#include "platform/engine/calls.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/headless/headless_backend.h"
#include "platform/log.h"
#include "platform/network.h"
#include "platform/random.h"
#include "platform/tasks.h"

class GameFixture : public ::testing::Test {
 protected:
  // 7 March 2020, 13:05:09 local time, unless a test sets another launch time before SetUp.
  long long launch = gameclock::fromFields({2020, 3, 7, 13, 5, 9});
  std::string platform = "android";

  void SetUp() override {
    clock_ = std::make_unique<gameclock::VirtualClock>(launch);
    gameclock::setSource(clock_.get());
    engine::setBackend(&backend_);
    engine::configureDisplay(640, 960);
    engine::resetAll();
    engine::resetDevice();
    engine::setPlatformName(platform);
    files::setResourceFolder(OVRELUND_SOURCE_DIR "/assets");
    std::string tmpl = (std::filesystem::temp_directory_path() / "ovrelund-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    documents_ = tmpl;
    files::setDocumentsFolder(documents_);
    std::string error;
    ASSERT_TRUE(config::load(OVRELUND_SOURCE_DIR "/config/" + platform + ".json", error)) << error;
    config::set("platform", platform);
    rnd::seed(1234);
    network::forceResult(true);
    resetState({platform == "ios" ? Platform::ios : Platform::android, 960});
    ui::loadSounds();
    registerScreens();
    driver::setStateReader(lookupState);
    driver::setSavedReader([](const std::string& key) { return std::optional<Value>(settings.get(key)); });
    driver::driveClockWith(*clock_);
    debuglog::take();
    calls::take();
  }

  void TearDown() override {
    engine::resetAll();
    tasks::runPending();
    gameclock::setSource(nullptr);
    network::reset();
    std::error_code ec;
    std::filesystem::remove_all(documents_, ec);
  }

  // Reads the save into the game the way the start-up does: the store, then the records, the
  // catalogues, and the records again (their star checks need the owned items).
  static void loadGame() {
    settings.load();
    loadData();
    initData();
    loadData();
  }

  // Runs one driver command and returns its answer; a failed command fails the test.
  nlohmann::json cmd(const std::string& line) {
    auto j = nlohmann::json::parse(driver::execute(line));
    EXPECT_TRUE(j["ok"].get<bool>()) << line << " -> " << j.dump();
    return j;
  }
  // The same, for commands expected to fail.
  nlohmann::json tryCmd(const std::string& line) { return nlohmann::json::parse(driver::execute(line)); }

  nlohmann::json get(const std::string& key) { return cmd("get " + key)["value"]; }
  nlohmann::json saved(const std::string& key) { return cmd("saved " + key)["value"]; }
  std::string sceneName() { return cmd("scene")["scene"].get<std::string>(); }
  std::string overlayName() {
    auto o = cmd("scene")["overlays"];
    return o.empty() ? "" : o[0].get<std::string>();
  }
  bool visible(const std::string& name) { return driver::find(name) != nullptr; }

  void moveClock(long long seconds) { clock_->move(seconds); }
  const std::string& documents() const { return documents_; }

 private:
  headless::Backend backend_;
  std::unique_ptr<gameclock::VirtualClock> clock_;
  std::string documents_;
};
