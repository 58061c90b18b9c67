// The real client: against a real ovrelund-board over HTTPS with a test authority, and against
// a hostile server whose answers must all come out as no data.
#include <gtest/gtest.h>

#include <atomic>

#include "leaderboard/board_fixture.h"
#include "platform/leaderboard.h"
#include "platform/services/leaderboard_http.h"
#include "platform/services/leaderboard_httplib.h"
#include "platform/tasks.h"

namespace {

using leaderboard::Result;
using namespace boardtest;

constexpr const char* kPublic = "read-code-7f3a";
constexpr const char* kPrivate = "write-code-91c2";

// Runs one call to its callback, the way the frame loop would.
template <class Call>
Result settle(Call call) {
  Result out;
  int calls = 0;
  call([&](const Result& r) {
    ++calls;
    out = r;
  });
  EXPECT_EQ(calls, 0) << "a callback ran inside the call";
  for (int i = 0; i < 1000 && calls == 0; ++i) {
    tasks::drainBackground();
    tasks::runPending();
  }
  EXPECT_EQ(calls, 1);
  return out;
}

Result fetch() {
  return settle([](auto cb) { leaderboard::fetch(cb); });
}
Result add(const std::string& name, long long score) {
  return settle([&](auto cb) { leaderboard::add(name, score, cb); });
}
Result remove(const std::string& name) {
  return settle([&](auto cb) { leaderboard::remove(name, cb); });
}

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
  EXPECT_TRUE(add(mine, 42).ok);
  EXPECT_TRUE(add("Other+AppQVQV9XXXXSomeone", 42).ok);
  EXPECT_TRUE(add("Best+AppQVQVaXXXXSomeone", 90).ok);
  Result r = fetch();
  ASSERT_TRUE(r.ok) << r.reason;
  ASSERT_EQ(r.entries.size(), 3u);
  EXPECT_EQ(r.entries[0].name, "Best+AppQVQVaXXXXSomeone");
  EXPECT_EQ(r.entries[1].name, mine);  // exactly as added, and first to reach 42
  EXPECT_EQ(r.entries[1].score, 42);

  EXPECT_TRUE(remove(mine).ok);
  EXPECT_TRUE(remove("Other+AppQVQV9XXXXSomeone").ok);
  EXPECT_TRUE(remove("Best+AppQVQVaXXXXSomeone").ok);
  r = fetch();
  EXPECT_TRUE(r.ok);
  EXPECT_TRUE(r.entries.empty());
}

TEST_F(RealBoard, FailuresAreReportedWithoutTheCodes) {
  auto wrong = config();
  wrong.privateCode = "not-the-code";
  leaderboard::configure(wrong);
  Result r = add("Someone", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("401"), std::string::npos) << r.reason;
  EXPECT_EQ(r.reason.find("not-the-code"), std::string::npos);

  wrong = config();
  wrong.privateCode = kPublic;  // the read code cannot write
  leaderboard::configure(wrong);
  r = add("Someone", 5);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.reason.find("403"), std::string::npos) << r.reason;

  auto untrusted = config();
  untrusted.caFile = "";  // the test authority is not among the system's
  leaderboard::configure(untrusted);
  r = fetch();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "secure connection refused");
  EXPECT_TRUE(r.entries.empty());

  auto nobody = config();
  nobody.address = "https://127.0.0.1:" + std::to_string(freePort());
  leaderboard::configure(nobody);
  r = fetch();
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

// A server on loopback that answers every listing with whatever the test asks for.
class HostileServer {
 public:
  HostileServer() {
    server_.Get("/v1/entries", [this](const httplib::Request&, httplib::Response& res) { answer_(res); });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    for (int i = 0; i < 500 && !server_.is_running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~HostileServer() {
    server_.stop();
    thread_.join();
  }
  void answer(std::function<void(httplib::Response&)> a) { answer_ = std::move(a); }
  int port() const { return port_; }

 private:
  httplib::Server server_;
  std::function<void(httplib::Response&)> answer_;
  int port_ = 0;
  std::thread thread_;
};

TEST(HostileAnswers, GiveNoData) {
  HostileServer hostile;
  leaderboard::reset();
  leaderboard::Config c;
  c.address = "http://127.0.0.1:" + std::to_string(hostile.port());
  c.secure = false;
  c.publicCode = kPublic;
  leaderboard::configure(c);

  const std::string good = R"({"entries":[{"name":"A","score":1}]})";
  struct Case {
    std::string what;
    std::function<void(httplib::Response&)> answer;
  };
  const std::vector<Case> cases = {
      {"huge",
       [](httplib::Response& res) { res.set_content(std::string(3 << 20, ' ') + "{}", "application/json"); }},
      {"huge without a length",
       [](httplib::Response& res) {
         res.set_chunked_content_provider(
             "application/json", [](std::size_t offset, httplib::DataSink& sink) {
               std::string block(64 << 10, ' ');
               if (offset > (4u << 20) || !sink.write(block.data(), block.size())) sink.done();
               return true;
             });
       }},
      {"compressed",
       [&](httplib::Response& res) {
         res.set_content(good, "application/json");
         res.set_header("Content-Encoding", "gzip");
       }},
      {"malformed",
       [](httplib::Response& res) { res.set_content(R"({"entries":[{"name":)", "application/json"); }},
      {"wrong types",
       [](httplib::Response& res) {
         res.set_content(R"({"entries":[{"name":1,"score":"x"}]})", "application/json");
       }},
      {"markup name",
       [](httplib::Response& res) {
         res.set_content(R"({"entries":[{"name":"<img src=x>","score":1}]})", "application/json");
       }},
      {"server error",
       [&](httplib::Response& res) {
         res.status = 500;
         res.set_content(good, "application/json");
       }},
  };
  for (const auto& k : cases) {
    hostile.answer(k.answer);
    Result r = fetch();
    EXPECT_FALSE(r.ok) << k.what;
    EXPECT_TRUE(r.entries.empty()) << k.what;
  }
  // The same server with a sound answer is read, so the refusals above were about the answers.
  hostile.answer([&](httplib::Response& res) { res.set_content(good, "application/json"); });
  Result r = fetch();
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.entries.size(), 1u);
  leaderboard::reset();
}

}  // namespace
