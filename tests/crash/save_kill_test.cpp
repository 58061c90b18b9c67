// The save store against sudden death: a child process rewrites the store as fast as it can and
// is killed with SIGKILL at random moments. After every kill the file must load whole, holding
// the last state the child reported as written or the one it was writing when it died, never a
// torn mixture and never an older one. The next child carries on from what was loaded, so each
// round also checks that a killed game's successor reads exactly what the last one left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "core/settings.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/random.h"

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

void sleepMicros(int micros) {
  timespec ts{0, static_cast<long>(micros) * 1000};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

class SaveKillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(config::load(std::string(OVRELUND_SOURCE_DIR) + "/config/android.json", error)) << error;
    folder = std::filesystem::temp_directory_path() / ("ovrelund-crash-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    files::setDocumentsFolder(folder.string());
    files::setFileSystem(nullptr);
    rnd::seed(kSeed);
  }
  void TearDown() override {
    settings.reset();
    std::filesystem::remove_all(folder);
  }
  std::filesystem::path folder;
};

// One writer child; whatever happens to the test, it does not outlive the round.
class Writer {
 public:
  Writer() {
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(report[0]);
      writeUntilKilled(report[1]);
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
  bool next(long long& k) { return ::read(reports_, &k, sizeof k) == static_cast<ssize_t>(sizeof k); }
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

}  // namespace
