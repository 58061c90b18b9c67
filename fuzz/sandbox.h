#pragma once
// Everything a fuzz case runs inside: the android settings of the build, a documents folder in
// memory, a clock that stands still and a board that only records. The fuzz targets keep one for
// the whole run; the corpus replay test makes one per test. Leaving restores the real ones.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/memory_files.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/services/fresh_platform.h"

namespace fuzzing {

class StillClock : public gameclock::Source {
 public:
  // 2024-03-05 07:08:09 local time.
  int64_t now() override { return gameclock::fromFields({2024, 3, 5, 7, 8, 9}); }
  double millis() override { return 0; }
};

// Keeps what the game sent; never answers, as a board that is out of reach.
class RecordingBoard : public leaderboard::Client {
 public:
  std::vector<leaderboard::Entry> added;
  void configure(const leaderboard::Config&) override {}
  void add(const std::string& name, long long score, leaderboard::Callback) override {
    added.push_back({name, score});
  }
  void remove(const std::string&, leaderboard::Callback) override {}
  void fetch(leaderboard::Callback) override {}
};

class Sandbox {
 public:
  static constexpr const char* kFolder = "/ovrelund-fuzz-documents";

  Sandbox() {
    std::string error;
    if (!config::load(std::string(OVRELUND_SOURCE_DIR) + "/config/android.json", error)) {
      std::fprintf(stderr, "fuzz sandbox: %s\n", error.c_str());
      std::abort();
    }
    files::setDocumentsFolder(kFolder);
    files::setFileSystem(&memory);
    gameclock::setSource(&clock);
    leaderboard::setClient(&board);
    leaderboard::configure(leaderboard::Config{});
  }
  ~Sandbox() {
    leaderboard::setClient(nullptr);
    gameclock::setSource(nullptr);
    files::setFileSystem(nullptr);
  }
  Sandbox(const Sandbox&) = delete;
  Sandbox& operator=(const Sandbox&) = delete;

  // A fresh folder, platform and board for the next input, as a test gets (the log and the
  // recorded calls are dropped too, so they cannot grow).
  void clear() {
    memory.clear();
    board.added.clear();
    freshPlatform();
    leaderboard::setClient(&board);
    leaderboard::configure(leaderboard::Config{});
  }

  MemoryFiles memory;
  StillClock clock;
  RecordingBoard board;
};

}  // namespace fuzzing
