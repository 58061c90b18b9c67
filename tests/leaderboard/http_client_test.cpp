// The real client against a real ovrelund-board over HTTPS with a test authority, and the
// addresses and codes it refuses to use. Hostile boards: hostile_board_test.cpp.
#include <gtest/gtest.h>

#include "leaderboard/board_fixture.h"
#include "leaderboard/client_calls.h"
#include "platform/leaderboard.h"
#include "platform/services/leaderboard_http.h"
#include "platform/tasks.h"

namespace {

using leaderboard::Result;
using namespace boardtest;

constexpr const char* kPublic = "read-code-7f3a";
constexpr const char* kPrivate = "write-code-91c2";

class RealBoard : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    ca_ = new TestCa(makeTestCa(*dir_));
    port_ = freePort();
    board_ =
        new Process({std::string(OVRELUND_BIN_DIR) + "/ovrelund-board", "--listen",
                     "127.0.0.1:" + std::to_string(port_), "--db", "sqlite:" + dir_->file("board.db"),
                     "--cert", ca_->serverCert, "--key", ca_->serverKey, "--rate", "0"},
                    {{"OVRELUND_BOARD_PUBLIC_CODE", kPublic}, {"OVRELUND_BOARD_PRIVATE_CODE", kPrivate}});
    up_ = ca_->ok && board_->waitForPort(port_);
  }
  static void TearDownTestSuite() {
    delete board_;
    delete ca_;
    delete dir_;
  }
  void SetUp() override {
    ASSERT_TRUE(up_) << "the board did not start";
    leaderboard::reset();
    leaderboard::configure(config());
  }
  void TearDown() override { leaderboard::reset(); }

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

TEST_F(RealBoard, AddsFetchesAndRemovesOverVerifiedHttps) {
  const std::string mine = "My+AppQVQV8c0ffee1234567XXXXBig+Co";
  EXPECT_TRUE(addEntry(mine, 42).ok);
  EXPECT_TRUE(addEntry("Other+AppQVQV9XXXXSomeone", 42).ok);
  EXPECT_TRUE(addEntry("Best+AppQVQVaXXXXSomeone", 90).ok);
  Result r = fetchListing();
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].name, "Best+AppQVQVaXXXXSomeone");
  EXPECT_EQ(r.entries[1].name, mine);  // exactly as added, and first to reach 42
  EXPECT_EQ(r.entries[1].score, 42);

  EXPECT_TRUE(removeEntry(mine).ok);
  EXPECT_TRUE(removeEntry("Other+AppQVQV9XXXXSomeone").ok);
  EXPECT_TRUE(removeEntry("Best+AppQVQVaXXXXSomeone").ok);
  r = fetchListing();
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.entries.empty());
}

TEST_F(RealBoard, FailuresAreReportedWithoutTheCodes) {
  auto wrong = config();
  wrong.privateCode = "not-the-code";
  leaderboard::configure(wrong);
  Result r = addEntry("Someone", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("401"), std::string::npos) << r.reason;
  EXPECT_EQ(r.reason.find("not-the-code"), std::string::npos);

  wrong = config();
  wrong.privateCode = kPublic;  // the read code cannot write
  leaderboard::configure(wrong);
  r = addEntry("Someone", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("403"), std::string::npos) << r.reason;

  auto untrusted = config();
  untrusted.caFile = "";  // the test authority is not among the system's
  leaderboard::configure(untrusted);
  r = fetchListing();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "secure connection refused");
  EXPECT_TRUE(r.entries.empty());

  auto nobody = config();
  nobody.address = "https://127.0.0.1:" + std::to_string(freePort());
  leaderboard::configure(nobody);
  r = fetchListing();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "no connection");
}

TEST(ClientAddress, RefusesAddressesItWillNotUse) {
  leaderboard::HttpClient client;
  for (const auto& [address, secure] : std::vector<std::pair<std::string, bool>>{
           {"http://127.0.0.1:1", true},        // plain HTTP while secure transport is asked for
           {"http://board.example:80", false},  // plain HTTP off this machine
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
    tasks::drainBackground();
    tasks::runPending();
    EXPECT_FALSE(r.ok) << address;
    EXPECT_EQ(r.reason, "bad board address") << address;
  }
}

TEST(ClientAddress, RefusesCodesThatWouldBreakTheRequest) {
  leaderboard::HttpClient client;
  for (const std::string& code :
       std::vector<std::string>{"read\r\nX-Other: 1", std::string("nul\0inside", 11), "tab\there"}) {
    leaderboard::Config c;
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
