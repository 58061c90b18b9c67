#pragma once
// A fresh game for each test (support/fresh_game.h: its own documents folder, the android
// settings of the build, a fixed seed, an empty state) on a fixed clock, with a board that
// records what the game sends.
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
#include "support/fresh_game.h"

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

class GameTest : public FreshGameTest {
 protected:
  void SetUp() override {
    files::setFileSystem(nullptr);
    // 2024-03-05 07:08:09 local time.
    clock.seconds = gameclock::fromFields({2024, 3, 5, 7, 8, 9});
    gameclock::setSource(&clock);
    FreshGameTest::SetUp();
    if (HasFatalFailure()) return;
    folder = documents();
    leaderboard::setClient(&board);
    leaderboard::configure(leaderboard::Config{});
    debuglog::take();
  }
  void TearDown() override {
    leaderboard::setClient(nullptr);
    FreshGameTest::TearDown();
    gameclock::setSource(nullptr);
    files::setFileSystem(nullptr);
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
