// What one save costs. settings.set encodes and scrambles the whole store and replaces the file
// (temporary file, fdatasync, rename, folder fsync); the floor is the same bytes written with
// the bare system calls. Runs in OVRELUND_BENCH_DIR (default /var/tmp), which should be on the
// disk the game would use: on a RAM disk the syncs cost nothing and the floor means little.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/save_scramble.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/config.h"
#include "platform/files.h"

namespace {

const char* kAppFields[] = {"title",      "appicon", "category",   "bugs",           "progress",
                            "complexity", "rating",  "numratings", "sales",          "adrevenue",
                            "downloads",  "price",   "cost",       "conversionrate", "lastconversionrate",
                            "toprank",    "ads",     "iap",        "lifectr",        "lifespan"};

std::string appKey(int slot, const std::string& field) {
  return "player.apps[" + std::to_string(slot) + "]." + field;
}

// A documents folder of its own and the settings of the build, once per program.
std::filesystem::path setUp() {
  static std::filesystem::path folder;
  if (!folder.empty()) return folder;
  std::string error;
  config::load(std::string(OVRELUND_SOURCE_DIR) + "/config/android.json", error);
  const char* base = std::getenv("OVRELUND_BENCH_DIR");
  folder = std::filesystem::path(base ? base : "/var/tmp") / ("ovrelund-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  files::setDocumentsFolder(folder.string());
  return folder;
}

// A store shaped like a late game: `apps` full app records (30 keys each) plus the player's own
// keys, topped up with shop flags to `total` keys.
void fillStore(int apps, std::size_t total) {
  resetState();
  std::filesystem::remove(setUp() / Settings::kFileName);
  settings.load();
  std::vector<std::pair<std::string, Value>> values;
  for (int s = 1; s <= apps; ++s) {
    for (const char* f : kAppFields) {
      values.push_back({appKey(s, f), std::string(f) == "title" ? Value("App Number " + std::to_string(s))
                                                                : Value(1000 + s)});
    }
    for (int k = 1; k <= 10; ++k) values.push_back({appKey(s, "feature[" + std::to_string(k) + "]"), k % 2});
  }
  values.push_back({"player.name", "Big Co"});
  values.push_back({"player.uid", "QVQV8abcdef012345"});
  values.push_back({"player.lastlogin", "2024-03-05T07:08:09Z"});
  values.push_back({"player.money", 123456789});
  for (int i = 1; values.size() < total; ++i)
    values.push_back({"player.items[" + std::to_string(i) + "]", 0});
  settings.setMany(values);
}

void BM_SettingsSet400Keys(benchmark::State& state) {
  fillStore(10, 400);
  int64_t money = 0;
  for (auto _ : state) settings.set("player.money", static_cast<double>(++money));
  state.counters["keys"] = static_cast<double>(settings.values().size());
}

// The floor: the bytes of the same save, with nothing but the system calls a safe replace needs.
void BM_BareWriteFloor(benchmark::State& state) {
  fillStore(10, 400);
  const std::string data = sealSave(json::encodeFlat(settings.values()), *saveKeyFromConfig());
  const std::string folder = setUp().string();
  const std::string path = folder + "/floor.json", temp = path + ".tmp";
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (::write(fd, data.data(), data.size()) != static_cast<ssize_t>(data.size()))
      state.SkipWithError("write");
    ::fdatasync(fd);
    ::close(fd);
    ::rename(temp.c_str(), path.c_str());
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::fsync(dir);
    ::close(dir);
  }
  state.counters["bytes"] = static_cast<double>(data.size());
}

// Deleting app 1 of 15 moves every later app down one slot, saving each field as it goes:
// 14 apps x 30 keys = 420 full rewrites.
void BM_DeleteFirstOf15Apps(benchmark::State& state) {
  int rewrites = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fillStore(15, 550);
    state.ResumeTiming();
    rewrites = 0;
    for (int i = 1; i < 15; ++i) {
      for (const char* f : kAppFields) {
        settings.set(appKey(i, f), settings.get(appKey(i + 1, f)));
        ++rewrites;
      }
      for (int k = 1; k <= 10; ++k) {
        std::string field = "feature[" + std::to_string(k) + "]";
        settings.set(appKey(i, field), settings.get(appKey(i + 1, field)));
        ++rewrites;
      }
    }
  }
  state.counters["rewrites"] = rewrites;
}

}  // namespace

BENCHMARK(BM_SettingsSet400Keys)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_BareWriteFloor)->Unit(benchmark::kMicrosecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(BM_DeleteFirstOf15Apps)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(setUp());
  return 0;
}
