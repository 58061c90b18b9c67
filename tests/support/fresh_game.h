#pragma once
// The root of every game fixture. Each test gets a documents folder of its own, the settings of
// the build for its platform and the random source at a fixed seed, and then the same fresh
// start as the program and the fuzz target: the platform's run-time state (freshPlatform) and
// the game's (freshGame, which the start-up runs too). A fixture with its own backend, display
// or clock sets them before calling SetUp here, since the start options are read from them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/load_order.h"
#include "platform/config.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/random.h"
#include "platform/services/fresh_platform.h"
#include "start/startup.h"

class FreshGameTest : public ::testing::Test {
 protected:
  std::string platform = "android";

  void SetUp() override {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ovrelund-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    documents_ = tmpl;
    files::setDocumentsFolder(documents_);
    files::setResourceFolder(OVRELUND_SOURCE_DIR "/assets");
    std::string error;
    ASSERT_TRUE(config::load(OVRELUND_SOURCE_DIR "/config/" + platform + ".json", error)) << error;
    config::set("platform", platform);
    engine::setPlatformName(platform);
    rnd::seed(1234);
    freshPlatform();
    freshGame(startOptions());
  }

  void TearDown() override {
    freshPlatform();
    std::error_code ec;
    std::filesystem::remove_all(documents_, ec);
  }

  // Reads the save into the game the way the start-up and its loading screen do.
  static void loadGame() {
    readSave();
    rereadSave();
  }

  const std::string& documents() const { return documents_; }

 private:
  std::string documents_;
};
