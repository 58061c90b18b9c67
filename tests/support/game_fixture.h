#pragma once
// The real game, in-process, on the headless backend and the virtual clock, driven by the same
// commands as `ovrelund --headless`. Each test starts from a fresh documents folder and fresh
// globals (support/fresh_game.h), so nothing leaks from one test to the next.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "core/catalogue.h"
#include "core/load_data.h"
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
#include "start/screens.h"
#include "support/fresh_game.h"

class GameFixture : public FreshGameTest {
 protected:
  // 7 March 2020, 13:05:09 local time, unless a test sets another launch time before SetUp.
  long long launch = gameclock::fromFields({2020, 3, 7, 13, 5, 9});

  void SetUp() override {
    clock_ = std::make_unique<gameclock::VirtualClock>(launch);
    gameclock::setSource(clock_.get());
    engine::setBackend(&backend_);
    engine::configureDisplay(640, 960);
    FreshGameTest::SetUp();
    if (HasFatalFailure()) return;
    network::forceResult(true);
    driver::setStateReader(lookupState);
    driver::setSavedReader([](const std::string& key) { return std::optional<Value>(settings.get(key)); });
    driver::driveClockWith(*clock_);
    debuglog::take();
    calls::take();
  }

  void TearDown() override {
    FreshGameTest::TearDown();
    gameclock::setSource(nullptr);
    network::reset();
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

 private:
  headless::Backend backend_;
  std::unique_ptr<gameclock::VirtualClock> clock_;
};
