#pragma once
// A fresh game for each test: its own documents folder, the android settings of the build, a
// fixed clock and seed, an empty state, and a board that records what the game sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/state.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/random.h"

namespace coretest {

class FixedClock : public gameclock::Source {
 public:
  int64_t seconds = 0;
  int64_t now() override { return seconds; }
  double millis() override { return 0; }
};

// Records calls; answers nothing, as a board that never replies (the game relies on no answer).
class RecordingBoard : public leaderboard::Client {
 public:
  struct Added {
    std::string name;
    long long score;
  };
  std::vector<Added> added;
  std::vector<std::string> removed;
  int fetches = 0;
  void configure(const leaderboard::Config&) override {}
  void add(const std::string& name, long long score, leaderboard::Callback) override {
    added.push_back({name, score});
  }
  void remove(const std::string& name, leaderboard::Callback) override { removed.push_back(name); }
  void fetch(leaderboard::Callback) override { ++fetches; }
};

class GameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(config::load(std::string(OVRELUND_SOURCE_DIR) + "/config/android.json", error)) << error;
    folder = std::filesystem::temp_directory_path() /
             ("ovrelund-core-" + std::to_string(::getpid()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    files::setDocumentsFolder(folder.string());
    files::setFileSystem(nullptr);
    // 2024-03-05 07:08:09 local time.
    clock.seconds = gameclock::fromFields({2024, 3, 5, 7, 8, 9});
    gameclock::setSource(&clock);
    rnd::seed(1234);
    leaderboard::setClient(&board);
    leaderboard::configure(leaderboard::Config{});
    resetState();
    debuglog::take();
  }
  void TearDown() override {
    leaderboard::setClient(nullptr);
    gameclock::setSource(nullptr);
    files::setFileSystem(nullptr);
    std::filesystem::remove_all(folder);
  }

  std::string savePath() const { return (folder / Settings::kFileName).string(); }

  // The raw bytes of the save file, or "" when there is none.
  std::string saveBytes() const {
    std::string out, error;
    files::FileSystem fs;
    fs.readAll(savePath(), out, error);
    return out;
  }

  // A store holding exactly `values`, written to the file and loaded back, as a previous run
  // would have left it.
  void writeStore(const std::vector<std::pair<std::string, Value>>& values) {
    settings.load();
    settings.setMany(values);
    settings.reset();
    settings.load();
  }

  std::filesystem::path folder;
  FixedClock clock;
  RecordingBoard board;
};

}  // namespace coretest
