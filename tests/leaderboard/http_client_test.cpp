// The real client against a real ovrelund-board over HTTPS with a test authority, and the
// addresses and codes it refuses to use. Hostile boards: hostile_board_test.cpp.
#include <gtest/gtest.h>

#include "leaderboard/board_fixture.h"
#include "leaderboard/client_calls.h"
#include "platform/engine/calls.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/services/leaderboard_http.h"
#include "platform/tasks.h"

namespace {

using leaderboard::Result;
using namespace boardtest;

// The board tells the two codes apart: this one reads, and a test below shows that it cannot
// write.
constexpr const char* kPublic = "read-code-7f3a";
constexpr const char* kPrivate = "write-code-91c2";
// Two installs' keys, 64 hex digits each. They differ in their first three digits, and the board
// treats them as different owners.
const std::string kKey = "5f1d0c0ffee0123456789abcdef0123456789abcdef0123456789abcdef01234";
const std::string kOtherKey = "7e2d0c0ffee0123456789abcdef0123456789abcdef0123456789abcdef01234";

// One board process serves the whole suite, so its entries and registered keys outlive a single
// test. Tests that add visible entries must remove them again, since others expect an empty
// listing. The client's side is set up afresh for each test.
class RealBoard : public ::testing::Test {
 protected:
  // The order matters: the certificates are made in the directory, and the board is started with
  // them. A failure is only noted in up_, and SetUp then fails each test.
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ca_ = new TestCa(makeTestCa(*dir_));
    port_ = freePort();
    board_ =
        new Process({std::string(OVRELUND_BIN_DIR) + "/ovrelund-board", "--listen",
                     "127.0.0.1:" + std::to_string(port_), "--db", "sqlite:" + dir_->file("board.db"),
                     "--cert", ca_->serverCert, "--key", ca_->serverKey, "--rate", "0"},
                    {{"OVRELUND_BOARD_PUBLIC_CODE", kPublic}, {"OVRELUND_BOARD_PRIVATE_CODE", kPrivate}});
    // Without certificates the wait for the port is skipped, as the board could not serve anyway.
    up_ = ca_->ok && board_->waitForPort(port_);
  }
  static void TearDownTestSuite() {
    // The board goes first, because its database and certificates lie in the directory that goes
    // last.
    delete board_;
    delete ca_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(up_) << "the board did not start";
    leaderboard::reset();
    leaderboard::configure(config());
    // reset drops the install key along with the settings, so it has to be given again each time.
    leaderboard::setInstallKey(kKey);
  }
  void TearDown() override { leaderboard::reset(); }

  // Returns a fresh copy each time, so a test can spoil one field and leave the rest valid. The
  // caFile is what lets the client accept the board's certificate.
  static leaderboard::Config config() {
    leaderboard::Config c;
    c.address = "https://127.0.0.1:" + std::to_string(port_);
    c.publicCode = kPublic;
    c.privateCode = kPrivate;
    c.caFile = ca_->caCert;
    return c;
  }

  static inline TempDir* dir_ = nullptr;
  static inline TestCa* ca_ = nullptr;
  static inline Process* board_ = nullptr;
  static inline int port_ = 0;
  static inline bool up_ = false;
};

// The first write registers the install's key with the board (its proof of work included),
// then every write carries the key.
TEST_F(RealBoard, AddsFetchesAndRemovesOverVerifiedHttps) {
  const std::string mine = "My+AppQVQV8c0ffee123456XXXXBig+Co";
  const std::string other = "Other+AppQVQV8c0ffee123456XXXXBig+Co",
                    best = "Best+AppQVQV8c0ffee123456XXXXBig+Co";
  EXPECT_TRUE(addEntry(mine, 42).ok);
  EXPECT_TRUE(addEntry(other, 42).ok);
  // Added last but with the highest score, so its first place in the listing shows sorting by
  // score and not by arrival.
  EXPECT_TRUE(addEntry(best, 90).ok);
  Result r = fetchListing();
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].name, best);
  EXPECT_EQ(r.entries[1].name, mine);  // exactly as added, and first to reach 42
  EXPECT_EQ(r.entries[1].score, 42);

  // Another install may neither change nor remove them.
  leaderboard::setInstallKey(kOtherKey);
  r = addEntry(mine, 0);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("403"), std::string::npos) << r.reason;
  EXPECT_FALSE(removeEntry(best).ok);
  // Still three entries: the refused removal took nothing away.
  EXPECT_EQ(fetchListing().entries.size(), 3u);

  // Back to the key that added the entries, the one that may remove them. This also empties the
  // board for the tests that follow.
  leaderboard::setInstallKey(kKey);
  EXPECT_TRUE(removeEntry(mine).ok);
  EXPECT_TRUE(removeEntry(other).ok);
  EXPECT_TRUE(removeEntry(best).ok);
  r = fetchListing();
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.entries.empty());
}

TEST_F(RealBoard, WritesNothingWithoutAKeyAndTellsOfAHeldEntry) {
  // Undoes the key that SetUp gave, then configures again, so that the missing key is the only
  // thing wrong.
  leaderboard::reset();
  leaderboard::configure(config());
  // Drops the calls recorded so far, so the check at the end looks at this test's calls alone.
  calls::take();
  Result r = addEntry("Early+AppQVQV9c0ffee123456XXXXBig+Co", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "no install key yet");
  EXPECT_FALSE(removeEntry("Early+AppQVQV9c0ffee123456XXXXBig+Co").ok);
  EXPECT_TRUE(fetchListing().entries.empty());

  // A score no new install could have earned yet: taken, held back, and said so in the log.
  leaderboard::setInstallKey("9" + kKey.substr(1));
  debuglog::take();
  r = addEntry("Rich+AppQVQV9c0ffee123456XXXXBig+Co", 1'000'000'000);
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_TRUE(fetchListing().entries.empty());
  auto lines = debuglog::take();
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("held back"), std::string::npos) << lines.back();
  // The key goes in a header: never into the calls the driver reports, nor the log.
  for (const auto& line : lines) EXPECT_EQ(line.find(kKey.substr(1)), std::string::npos) << line;
  // The key in use is kKey with its first digit changed to 9, so the search leaves that digit out
  // and would match either key.
  for (const auto& call : calls::take())
    EXPECT_EQ(call.detail.find(kKey.substr(1)), std::string::npos) << call.detail;
}

TEST_F(RealBoard, FailuresAreReportedWithoutTheCodes) {
  auto wrong = config();
  // A code the board does not know gives 401, whereas a known code without the right to write, as
  // in the next case, gives 403.
  wrong.privateCode = "not-the-code";
  leaderboard::configure(wrong);
  Result r = addEntry("SomeoneQVQV8c0ffee123456XXXXBig+Co", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("401"), std::string::npos) << r.reason;
  EXPECT_EQ(r.reason.find("not-the-code"), std::string::npos);

  wrong = config();
  wrong.privateCode = kPublic;  // the read code cannot write
  leaderboard::configure(wrong);
  r = addEntry("SomeoneQVQV8c0ffee123456XXXXBig+Co", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("403"), std::string::npos) << r.reason;

  auto untrusted = config();
  untrusted.caFile = "";  // the test authority is not among the system's
  leaderboard::configure(untrusted);
  r = fetchListing();
  EXPECT_FALSE(r.ok);
  // The board is up and the address is right, so this refusal comes from the certificate check,
  // unlike the missing connection below.
  EXPECT_EQ(r.reason, "secure connection refused");
  EXPECT_TRUE(r.entries.empty());

  auto nobody = config();
  // A free port has no listener, so the attempt ends before any handshake.
  nobody.address = "https://127.0.0.1:" + std::to_string(freePort());
  leaderboard::configure(nobody);
  r = fetchListing();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "no connection");
}

// Drives the client directly, without the dispatch. The reason tells a refused address from a
// failed attempt, which would read "no connection".
TEST(ClientAddress, RefusesAddressesItWillNotUse) {
  leaderboard::HttpClient client;
  for (const auto& [address, secure] : std::vector<std::pair<std::string, bool>>{
           {"http://127.0.0.1:1", true},              // plain HTTP while secure transport is asked for
           {"http://board.example:80", false},        // plain HTTP off this machine
           {"http://127.evil.example:18913", false},  // a name that only starts like this machine
           {"http://127.0.0.1.evil.example", false},
           {"http://localhost.evil.example", false},
           {"http://127.1:80", false},
           {"http://[::2]:80", false},
           {"ftp://board.example", true},
           {"https://", true},
           {"https://bad host", true},
           {"https://board.example:99999", true},
           {"https://board.example/a?b=c", true}}) {
    leaderboard::Config c;
    c.address = address;
    c.secure = secure;
    client.configure(c);
    Result r;
    client.fetch([&](const Result& x) { r = x; });
    // The background work has to finish before runPending can deliver its answer. Both happen
    // within this round, while r, which the callback refers to, still exists.
    tasks::drainBackground();
    tasks::runPending();
    EXPECT_FALSE(r.ok) << address;
    EXPECT_EQ(r.reason, "bad board address") << address;
  }
}

TEST(ClientAddress, SpeaksPlainHttpToThisMachineOnly) {
  leaderboard::HttpClient client;
  for (const std::string address :
       {"http://127.0.0.1:1", "http://127.200.3.4:1", "http://localhost:1", "http://[::1]:1"}) {
    leaderboard::Config c;
    c.address = address;
    // Needed here: the first of these addresses is refused in the test above when secure transport
    // is asked for.
    c.secure = false;
    client.configure(c);
    Result r;
    client.fetch([&](const Result& x) { r = x; });
    tasks::drainBackground();
    tasks::runPending();
    EXPECT_EQ(r.reason, "no connection") << address;  // tried, and nobody listens there
  }
}

TEST(ClientAddress, RefusesCodesThatWouldBreakTheRequest) {
  leaderboard::HttpClient client;
  // The code travels in a request header, where a line break would begin a header of its own. The
  // second string needs its explicit length, or it would end at the inner NUL after three
  // characters.
  for (const std::string& code :
       std::vector<std::string>{"read\r\nX-Other: 1", std::string("nul\0inside", 11), "tab\there"}) {
    leaderboard::Config c;
    // A valid address, so that only the code can be the cause of the refusal.
    c.address = "https://board.example";
    c.publicCode = code;
    client.configure(c);
    Result r;
    client.fetch([&](const Result& x) { r = x; });
    tasks::drainBackground();
    tasks::runPending();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.reason, "bad board code");
  }
}

}  // namespace
