// The save store against sudden death, first as a store, then as the game uses it: a child process rewrites
// the store as fast as it can and is killed with SIGKILL at random moments. After every kill the file must
// load whole, holding the last state the child reported as written or the one it was writing when it died,
// never a torn mixture and never an older one. The next child carries on from what was loaded, so each round
// also checks that a killed game's successor reads exactly what the last one left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/app_record.h"
#include "core/catalogue.h"
#include "core/leaderboard_logic.h"
#include "core/load_data.h"
#include "core/player_record.h"
#include "core/settings.h"
#include "core/state.h"
#include "dashboard/remove_app.h"
#include "economy/global_timer.h"
#include "economy/lifecycle.h"
#include "economy/live_counters.h"
#include "economy/offline.h"
#include "frontend/new_studio.h"
#include "making/app_commit.h"
#include "making/launch_day.h"
#include "platform/clock.h"
#include "platform/config.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/random.h"
#include "progression/shop_purchase.h"
#include "progression/shop_rows.h"
#include "progression/xp_award.h"

namespace {

constexpr int kRounds = 1000;
constexpr int kMaxKillDelayMicros = 3000;
constexpr unsigned kSeed = 20240305;
constexpr int kMaxWidth = 40;

// State k of the store: "n" = k and a payload whose size and content both follow from k, so
// a file holding parts of two states cannot pass for either.
int widthOf(long long k) {
  return 4 + static_cast<int>((k * 7) % (kMaxWidth - 3));
}
std::string payloadKey(int i) {
  return "player.apps[" + std::to_string(i) + "].title";
}
std::string payloadText(long long k, int i) {
  return std::string(static_cast<std::size_t>(k % 13 + 1), static_cast<char>('a' + (k + i) % 26)) + " " +
         std::to_string(k * i);
}

std::map<std::string, Value> expectedStore(long long k) {
  std::map<std::string, Value> out;
  if (k == 0) return out;  // nothing committed yet: no file, an empty store
  out["n"] = Value(static_cast<double>(k));
  for (int i = 1; i <= widthOf(k); ++i) out[payloadKey(i)] = Value(payloadText(k, i));
  return out;
}

// The changes from any earlier state to state k in one rewrite; nothing removes the payload
// keys a wider state left behind.
std::vector<std::pair<std::string, Value>> changesTo(long long k) {
  std::vector<std::pair<std::string, Value>> out;
  out.emplace_back("n", Value(static_cast<double>(k)));
  for (int i = 1; i <= kMaxWidth; ++i) {
    out.emplace_back(payloadKey(i), i <= widthOf(k) ? Value(payloadText(k, i)) : Value());
  }
  return out;
}

bool writeRecord(int fd, long long k) {
  // Eight bytes to a pipe arrive whole or not at all, so a kill never leaves half a report.
  return ::write(fd, &k, sizeof k) == static_cast<ssize_t>(sizeof k);
}

// The child: report the state it found, then commit states one after another, reporting each
// only once set has returned. Never returns; any failure of its own ends it with a code the
// parent tells apart from the kill.
[[noreturn]] void writeUntilKilled(int reportFd) {
  settings.reset();
  settings.load();
  long long k = static_cast<long long>(settings.get("n").number(0));
  if (!writeRecord(reportFd, k)) ::_exit(2);
  for (;;) {
    ++k;
    if (!settings.setMany(changesTo(k))) ::_exit(3);
    if (!writeRecord(reportFd, k)) ::_exit(2);
    debuglog::take();
  }
}

// Sleeping cannot wait less than tens of microseconds, longer than a whole step of the game.
void spinFor(std::chrono::nanoseconds wait) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (std::chrono::steady_clock::now() < until) {
  }
}

void sleepMicros(int micros) {
  timespec ts{0, static_cast<long>(micros) * 1000};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// A kill loses what the process had not handed to the kernel, never what the page cache holds,
// so memory-backed storage tests the same thing without waiting for the disk at every write
// (a busy disk made one round take milliseconds).
std::filesystem::path scratchRoot() {
  std::error_code ec;
  if (std::filesystem::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

// The install key comes from the system's secure source, which differs in every process: the
// children must make the same key as the parent that played the run first.
bool sameSecretBytes(unsigned char* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<unsigned char>(i * 37 + 11);
  return true;
}

class SaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rnd::setSecureSource(sameSecretBytes);
    std::string error;
    ASSERT_TRUE(config::load(std::string(OVRELUND_SOURCE_DIR) + "/config/android.json", error)) << error;
    folder = scratchRoot() / ("ovrelund-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    files::setDocumentsFolder(folder.string());
    files::setFileSystem(nullptr);
    rnd::seed(kSeed);
  }
  void TearDown() override {
    rnd::setSecureSource(nullptr);
    settings.reset();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

// One writer child; whatever happens to the test, it does not outlive the round.
class Writer {
 public:
  explicit Writer(void (*body)(int reportFd) = writeUntilKilled) {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      body(report[1]);
      ::_exit(4);
    }
    ::close(report[1]);
    reports_ = report[0];
  }
  ~Writer() {
    kill();
    if (reports_ >= 0) ::close(reports_);
  }
  bool started() const { return pid_ > 0 && reports_ >= 0; }
  // The next report, or false once the child is gone and all its reports are read.
  bool next(long long& k) {
    ssize_t n = 0;
    while ((n = ::read(reports_, &k, sizeof k)) < 0 && errno == EINTR) {
    }
    return n == static_cast<ssize_t>(sizeof k);
  }
  // SIGKILL and reap; the wait status, or -1 when there was no child.
  int kill() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = 0;
    return status;
  }

 private:
  pid_t pid_ = -1;
  int reports_ = -1;
};

TEST_F(SaveKillTest, EveryKillLeavesTheLastWriteOrTheOneBefore) {
  std::mt19937 pick(kSeed);
  std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicros);
  long long verified = 0;  // the state the file held after the previous kill
  long long commits = 0;
  int diedBetweenRenameAndReport = 0;

  for (int round = 0; round < kRounds; ++round) {
    Writer writer;
    ASSERT_TRUE(writer.started()) << "round " << round;
    // Wait until the child has loaded the store, then let it write for a random moment.
    long long found = -1;
    ASSERT_TRUE(writer.next(found)) << "round " << round << ": the writer died before it started";
    ASSERT_EQ(found, verified) << "round " << round << ": the writer started from another state";
    sleepMicros(delay(pick));
    int status = writer.kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "round " << round << ": the writer stopped by itself, exit code "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    long long reported = found, record = 0;
    while (writer.next(record)) {
      ASSERT_EQ(record, reported + 1) << "round " << round;
      reported = record;
    }

    settings.reset();
    settings.load();
    auto n = static_cast<long long>(settings.get("n").number(0));
    ASSERT_TRUE(n == reported || n == reported + 1)
        << "round " << round << ": the file holds state " << n << ", the writer last reported " << reported;
    ASSERT_EQ(settings.values(), expectedStore(n)) << "round " << round << ": state " << n << " is torn";
    ASSERT_FALSE(files::documentExists(Settings::kUnreadableCopy)) << "round " << round;

    commits += n - verified;
    if (n == reported + 1) ++diedBetweenRenameAndReport;
    verified = n;
    debuglog::take();
  }
  // A writer that never got to write would pass every check above without testing anything.
  EXPECT_GT(commits, 0);
  std::cout << kRounds << " kills, " << commits << " states committed, " << diedBetweenRenameAndReport
            << " kills after a write reached the file but before it was reported\n";
}

// The same against the game's own writes: a child plays a fixed run of the changes the game saves,
// and each round kills it during a chosen step. The file must then hold the game exactly as it stood
// after the last step the child finished or after the one it was in: the parent plays the same run
// itself first to know every such state. One run starts from a saved studio (creating, updating and
// deleting an app, a launch sale, a purchase, an offline settlement with its day change, the sales
// tick's counter save, the chart's ranks, a suspend, an exit); the other from an empty folder (the
// first start's defaults, the new studio from its name to its funds, level-ups over one and two levels).
class FixedClock : public gameclock::Source {
 public:
  int64_t seconds = 0;
  int64_t now() override { return seconds; }
  double millis() override { return static_cast<double>(seconds) * 1000; }
};

FixedClock gameClock;
std::string baseSave;  // the file the run starts from

constexpr int64_t kStartSeconds = 1709622489;  // a morning in March 2024

// A fixed run of steps, each at most one write of the save, played the same in every process.
struct GameRun {
  std::vector<const char*> names;  // step 1 is names[0]
  void (*begin)();                 // before step 0, in every process
  void (*play)(int step);          // step from 1
  std::string base;                // the file the run starts from; empty for none
  int rounds;
  int steps() const { return static_cast<int>(names.size()); }
};
const GameRun* run = nullptr;  // the one being played, for the child

// Which state of the run a save is, or how it differs from the nearest one.
std::string describe(const std::map<std::string, Value>& save,
                     const std::vector<std::map<std::string, Value>>& states) {
  std::size_t nearest = 0, fewest = SIZE_MAX;
  std::string keys;
  for (std::size_t j = 0; j < states.size(); ++j) {
    std::string differing;
    std::size_t n = 0;
    for (const auto& [key, value] : states[j]) {
      auto it = save.find(key);
      if (it == save.end() || !(it->second == value)) {
        ++n;
        differing += " " + key;
      }
    }
    for (const auto& entry : save) {
      if (!states[j].count(entry.first)) {
        ++n;
        differing += " " + entry.first;
      }
    }
    if (n < fewest) {
      fewest = n;
      nearest = j;
      keys = differing;
    }
  }
  if (fewest == 0) return "it is the state after step " + std::to_string(nearest);
  return "nearest is the state after step " + std::to_string(nearest) + ", apart from" + keys;
}

void startGame() {
  resetState();
  rnd::seed(kSeed);
  gameClock.seconds = kStartSeconds;
  settings.load();
  loadData();
  initData();
  loadData();
  initData();
}

void designNewApp(int step) {
  newapp = NewApp{};
  newapp.appID = player.numapps + 1;
  newapp.title = "Kill App " + std::to_string(step);
  newapp.category = 1 + step % 3;
  newapp.complexity = 3;
  newapp.cost = 100;
  newapp.ads = 1;
  newapp.price = 1;
  newfeatures.assign(10, 0);
  newfeatures[1] = 1;
}

void designUpdate(int slot) {
  const App& app = player.apps[slot];
  newapp = NewApp{};
  newapp.appID = slot;
  newapp.update = true;
  newapp.oldtitle = newapp.title = app.title;
  newapp.category = app.category;
  newapp.complexity = app.complexity;
  newapp.cost = 50;
  newapp.iap = app.iap;
  newapp.ads = app.ads;
  newapp.icon = app.appicon;
  newapp.price = app.price;
  newfeatures = app.feature;
}

// Step `step` (from 1) of the run from a saved studio.
void playStudioStep(int step) {
  gameClock.seconds += 7;  // a few moments between one thing and the next
  switch (step - 1) {
    case 0:
      designNewApp(step);
      commitDesign();
      break;
    case 1:
      recordLaunchSale(1, 1 + step % 5);
      break;
    case 2:
      player.playtime = (player.playtime / kLiveSaveSeconds + 1) * kLiveSaveSeconds - 1;
      globalTimer();
      break;
    case 3:
      for (int row : {14, 15, 23, 9, 11, 20}) {
        if (itemTaken(row)) continue;
        applyPurchase(row);
        break;
      }
      break;
    case 4:
      designUpdate(2);
      commitDesign();
      break;
    case 5:
      gameClock.seconds += 86400;
      player.timegone = 3600;
      collectOffline();
      break;
    case 6:
      removeApp(1);  // the apps after it move down
      break;
    case 7: {
      leaderboard::Result listing;
      listing.ok = true;
      listing.entries = {{"Top+AppQVQV8000000000000XXXXSomeone", 90},
                         {entryName(player.apps[2].title), 80},
                         {entryName(player.apps[1].title), 70}};
      getScoreHandler(listing);
      break;
    }
    case 8:
      onSystemEvent(systemevents::AppEvent::Suspend);
      break;
    default:  // back from the background, a few sales in memory, and closed by the quit question
      onSystemEvent(systemevents::AppEvent::Resume);
      player.money += 9;
      player.networth += 9;
      onSystemEvent(systemevents::AppEvent::Exit);
      break;
  }
  debuglog::take();
}

// The studio the run starts from: two finished apps on sale, money for every step. (Every
// state of the run differs from the one before, so a kill that lost a step would be seen.)
std::string makeBaseSave() {
  std::filesystem::remove(files::documentPath(Settings::kFileName));
  startGame();
  player.name = "Kill Co";
  player.money = player.networth = 1'000'000;
  player.energy = 100;
  player.level = 12;
  player.skill_price = 10;
  for (int slot = 1; slot <= 2; ++slot) {
    App a;
    a.title = "Seller " + std::to_string(slot);
    a.category = slot;
    a.complexity = a.progress = 6;
    a.price = 3;
    a.ads = 1;
    a.conversionrate = a.lastconversionrate = 60;
    a.lifectr = 1;
    a.lifespan = 8;
    a.feature[1] = a.feature[2] = 1;
    player.apps.push_back(a);
  }
  player.numapps = 2;
  SaveChanges all;
  appendPlayerRecord(all);
  for (int slot = 1; slot <= 2; ++slot) appendAppRecord(slot, player.apps[slot], all);
  settings.setMany(all);
  std::string bytes, error;
  files::readDocument(Settings::kFileName, bytes, error);
  return bytes;
}

// The first start as the loading screen makes it: the store and loadData's defaults first, then
// the catalogues' with initData.
void beginFirstStart() {
  resetState();
  settings.reset();
  rnd::seed(kSeed);
  gameClock.seconds = kStartSeconds;
  sfx = 0;
}

// Counts `points` into the header as the dashboard and the shop do, until the award has saved.
void awardExperience(int64_t points) {
  static const int owner = 0;
  player.xpearned = points;
  startXpAward(&owner, nullptr, nullptr, {});
  for (int frame = 0; frame < 10000 && addingxp; ++frame) engine::advance(engine::kFrameMs);
  if (addingxp) ::_exit(6);
}

void playFirstStartStep(int step) {
  gameClock.seconds += 7;
  switch (step) {
    case 1:
      settings.load();
      loadData();
      break;
    case 2:
      initData();
      loadData();
      initData();
      break;
    case 3:
      nameStudio("Kill Co");
      fundStudio(4500);
      break;
    case 4:
      awardExperience(25);  // level 1's 20 points and 5 into level 2: a category and features
      break;
    default:
      awardExperience(68);  // level 2's last 25, level 3's 40 (a star and a price) and 3 into level 4
      break;
  }
  debuglog::take();
}

// A save from before the install key, hand-edited with values the game refuses: its next start
// adds the key and normalises the values (the records in loadData's rewrite, the shop's counts
// in initData's), keeping the file as it was aside first.
std::string makeOldSave() {
  makeBaseSave();
  SaveChanges edits = {{"player.installkey", Value()},
                       {"player.name", "Kill\nCo <b>"},
                       {"player.money", -5},
                       {"player.apps[1].title", "Seller\u0000 1"},
                       {"player.items[3]", 7}};
  settings.setMany(edits);
  std::string bytes, error;
  files::readDocument(Settings::kFileName, bytes, error);
  return bytes;
}

void beginOldStart() {
  resetState();
  settings.reset();
  rnd::seed(kSeed);
  gameClock.seconds = kStartSeconds;
  std::string ignored;
  files::removeDocument(Settings::kBeforeRepairCopy, ignored);
  settings.load();
}

void playOldStartStep(int step) {
  gameClock.seconds += 7;
  if (step == 1) {
    loadData();
  } else {
    initData();
    loadData();
    initData();
  }
  debuglog::take();
}

void putBaseSave() {
  std::string error;
  if (run->base.empty()) {
    std::filesystem::remove(files::documentPath(Settings::kFileName));
  } else if (!files::replaceDocument(Settings::kFileName, run->base, error)) {
    ::_exit(5);
  }
}

[[noreturn]] void playUntilKilled(int reportFd) {
  run->begin();
  const int steps = run->steps();
  for (long long step = 0;; ++step) {
    if (step > 0 && step <= steps) run->play(static_cast<int>(step));
    if (step <= steps && !writeRecord(reportFd, step)) ::_exit(2);
    if (step >= steps) ::pause();
  }
}

// Plays `r` once to know its states, then kills it `r.rounds` times, each during a chosen step.
void killDuring(const GameRun& r) {
  run = &r;
  const int steps = r.steps();
  putBaseSave();
  r.begin();
  std::vector<std::map<std::string, Value>> states = {settings.values()};
  std::vector<std::chrono::nanoseconds> took(static_cast<std::size_t>(steps) + 1);
  for (int step = 1; step <= steps; ++step) {
    const auto begin = std::chrono::steady_clock::now();
    r.play(step);
    took[static_cast<std::size_t>(step)] = std::chrono::steady_clock::now() - begin;
    states.push_back(settings.values());
    ASSERT_NE(states[static_cast<std::size_t>(step)], states[static_cast<std::size_t>(step - 1)])
        << "step " << step << " (" << r.names[static_cast<std::size_t>(step - 1)] << ") wrote nothing";
  }

  std::mt19937 pick(kSeed);
  int inconsistent = 0, afterTheStep = 0, idle = 0;
  std::vector<int> killsDuring(static_cast<std::size_t>(steps), 0);
  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < r.rounds; ++round) {
    const long long target = 1 + round % steps;  // the step to kill during
    putBaseSave();
    Writer writer(playUntilKilled);
    ASSERT_TRUE(writer.started()) << "round " << round;
    long long reported = -1, record = 0;
    while (reported < target - 1) {
      ASSERT_TRUE(writer.next(record)) << "round " << round << ": the game died by itself";
      ASSERT_EQ(record, reported + 1) << "round " << round;
      reported = record;
    }
    // Somewhere within the step, by how long it took the parent (the child runs on another core).
    const auto span = took[static_cast<std::size_t>(target)].count();
    spinFor(std::chrono::nanoseconds(std::uniform_int_distribution<int64_t>(0, span)(pick)));
    int status = writer.kill();
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "round " << round;
    while (writer.next(record)) reported = record;

    settings.reset();
    settings.load();
    const auto& onDisk = settings.values();
    const bool before = onDisk == states[static_cast<std::size_t>(reported)];
    const bool after = reported < steps && onDisk == states[static_cast<std::size_t>(reported + 1)];
    if (!before && !after) {
      ++inconsistent;
      ADD_FAILURE() << "round " << round << ": killed during step " << reported + 1 << " ("
                    << r.names[static_cast<std::size_t>(reported)]
                    << "), the save is neither the state before it nor after; " << describe(onDisk, states);
    }
    if (reported >= steps) {
      ++idle;
    } else {
      ++killsDuring[static_cast<std::size_t>(reported)];
      if (after && !before) ++afterTheStep;
    }
    ASSERT_FALSE(files::documentExists(Settings::kUnreadableCopy)) << "round " << round;
    debuglog::take();
  }
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started)
          .count();
  EXPECT_EQ(inconsistent, 0);
  std::cout << r.rounds << " kills in " << millis << " ms, " << inconsistent << " inconsistent saves, "
            << afterTheStep << " after the step reached the file, " << idle << " after the run;";
  for (int k = 0; k < steps; ++k)
    std::cout << " " << r.names[static_cast<std::size_t>(k)] << ": "
              << killsDuring[static_cast<std::size_t>(k)];
  std::cout << "\n";
}

TEST_F(SaveKillTest, AGameKilledDuringAnyKindOfWriteLoadsTheStateBeforeOrAfterIt) {
  gameclock::setSource(&gameClock);
  leaderboard::configure(leaderboard::Config{});
  GameRun studio{{"create an app", "a launch sale", "the tick's counter save", "a purchase", "an update",
                  "an offline settlement", "delete an app", "the chart's ranks", "a suspend", "an exit"},
                 startGame,
                 playStudioStep,
                 makeBaseSave(),
                 500};
  ASSERT_FALSE(studio.base.empty());
  killDuring(studio);
  EXPECT_EQ(player.numapps, 2) << "one app made, one deleted";
  gameclock::setSource(nullptr);
}

TEST_F(SaveKillTest, AnOldSavesFirstStartKilledWhileItGetsItsKeyAndRepairsLoadsABeforeOrAfter) {
  gameclock::setSource(&gameClock);
  leaderboard::configure(leaderboard::Config{});
  GameRun oldStart{{"the key and the records' repairs", "initData's repairs"},
                   beginOldStart,
                   playOldStartStep,
                   makeOldSave(),
                   200};
  killDuring(oldStart);
  EXPECT_EQ(player.name, "KillCo b");
  EXPECT_EQ(player.installkey.size(), 64u);
  gameclock::setSource(nullptr);
}

TEST_F(SaveKillTest, AFirstStartKilledAnywhereFromItsDefaultsToItsSecondLevelUpLoadsABeforeOrAfter) {
  gameclock::setSource(&gameClock);
  leaderboard::configure(leaderboard::Config{});
  GameRun firstStart{
      {"the first start's loaded defaults", "initData's write-backs", "the new studio from name to funds",
       "a level-up over one level", "a level-up over two levels"},
      beginFirstStart,
      playFirstStartStep,
      "",
      250};
  killDuring(firstStart);
  EXPECT_EQ(player.level, 4);
  EXPECT_EQ(player.skill_cat_limit, 4);
  EXPECT_EQ(player.starsunlocked[2], 1);
  gameclock::setSource(nullptr);
}

}  // namespace
