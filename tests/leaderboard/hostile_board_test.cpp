// The real client against boards that are broken or out to harm the game: every answer below
// must come out as no data, soon, with the game's memory barely moved, and without the client
// reading more of an endless answer than its limits allow.
#include <gtest/gtest.h>

#include "leaderboard/board_fixture.h"
#include "leaderboard/client_calls.h"
#include "leaderboard/hostile_server.h"
#include "platform/leaderboard.h"
#include "platform/services/leaderboard_http.h"

namespace {

using leaderboard::Result;
using namespace boardtest;
using namespace std::chrono_literals;

constexpr const char* kPublic = "read-code-7f3a";
const std::string kGoodListing = R"({"entries":[{"name":"A","score":1}]})";

std::string ok200(const std::string& body, const std::string& extra = "") {
  return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

// However much a hostile answer offers, the client keeps no more than this in memory...
constexpr double kMemoryAllowanceMb = 32;
// ...and stops reading long before the server's own cap (what the kernel buffers on loopback is
// a few megabytes).
constexpr std::size_t kReadAllowance = 64u << 20;

class HostileBoard : public ::testing::Test {
 protected:
  void SetUp() override {
    leaderboard::reset();
    leaderboard::setClient(&client_);
    leaderboard::Config c;
    c.address = "http://127.0.0.1:" + std::to_string(server_.port());
    c.secure = false;
    c.publicCode = kPublic;
    c.privateCode = "write-code-91c2";
    leaderboard::configure(c);
    leaderboard::setInstallKey(kKey);
  }
  void TearDown() override { leaderboard::reset(); }
  static inline const std::string kKey = std::string(63, '7') + "0";

  // Short time-outs, so that the cases that must time out do so quickly.
  leaderboard::HttpClient client_{{.connect = 1000ms, .stall = 1s, .total = 1500ms}};
  HostileServer server_;
};

TEST_F(HostileBoard, EndlessOrHugeAnswersAreCutOffEarlyWithBoundedMemory) {
  struct Case {
    const char* what;
    HostileServer::Script answer;
    const char* reason;  // nullptr: any refusal but a time-out
  } cases[] = {
      {"an endless header line",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\nX-Filler: ")) c.sendForever("aaaaaaaaaaaaaaaa");
       },
       nullptr},
      {"an endless stream of headers",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\n")) c.sendForever("X-Filler: " + std::string(1000, 'a') + "\r\n");
       },
       "answer headers too large"},
      {"an endless stream of tiny headers",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\n")) c.sendForever("A: b\r\n");
       },
       "answer headers too large"},
      {"endless interim answers",
       [](HostileConnection& c) { c.sendForever("HTTP/1.1 100 Continue\r\n\r\n"); },
       "answer headers too large"},
      {"a huge body announced",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\nContent-Length: 100000000000\r\n\r\n")) c.sendForever("          ");
       },
       "answer too large"},
      {"an endless body without a length",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n{\"entries\":["))
           c.sendForever("          ");
       },
       "answer too large"},
      {"an endless chunked body",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n")) {
           c.sendForever("400\r\n" + std::string(0x400, ' ') + "\r\n");
         }
       },
       "answer too large"},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    server_.answer(k.answer);
    const double before = residentMegabytes();
    Result r = fetchListing();
    const double grown = residentMegabytes() - before;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.entries.empty());
    if (k.reason) {
      EXPECT_EQ(r.reason, k.reason);
    } else {
      EXPECT_NE(r.reason, "timed out") << "it should have stopped at a limit, not at the deadline";
    }
    EXPECT_TRUE(server_.lastHungUp()) << "the client hung up on the endless answer";
    EXPECT_LT(server_.lastSent(), kReadAllowance);
    EXPECT_LT(grown, kMemoryAllowanceMb);
  }
}

TEST_F(HostileBoard, AnAnswerThatTricklesOrNeverComesTimesOut) {
  server_.answer([](HostileConnection& c) { c.drip("HTTP/1.1 200 OK\r\nX-Filler: aaaaaaaaaaaaaaaa", 50ms); });
  auto start = std::chrono::steady_clock::now();
  Result r = fetchListing();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "timed out");
  // Well before the server would give up itself: the whole request has a deadline.
  EXPECT_LT(std::chrono::steady_clock::now() - start, HostileConnection::kMaxTime / 2);

  server_.answer([](HostileConnection& c) { c.stayQuiet(); });
  r = fetchListing();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "timed out");
  EXPECT_TRUE(server_.lastHungUp());
}

TEST_F(HostileBoard, BrokenAnswersGiveNoDataAndASoundOneIsRead) {
  leaderboard::setInstallKey("");  // a fetch alone: no key to register on the way
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a redirect to a listing", "HTTP/1.1 302 Found\r\nLocation: /v1/good\r\nContent-Length: 0\r\n\r\n"},
      {"a compressed listing", ok200(kGoodListing, "Content-Encoding: gzip\r\n")},
      {"a body cut short", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + kGoodListing},
      {"no status line", "{\"entries\":[]}\r\n\r\n"},
      {"malformed", ok200(R"({"entries":[{"name":)")},
      {"wrong types", ok200(R"({"entries":[{"name":1,"score":"x"}]})")},
      {"a name with markup", ok200(R"({"entries":[{"name":"<img src=x>","score":1}]})")},
      {"a server error", "HTTP/1.1 500 Oops\r\nContent-Length: " + std::to_string(kGoodListing.size()) +
                             "\r\n\r\n" + kGoodListing},
      {"101 headers, each small", "HTTP/1.1 200 OK\r\n" +
                                      [] {
                                        std::string h;
                                        for (int i = 0; i < 101; ++i) h += "A: b\r\n";
                                        return h;
                                      }() +
                                      "Content-Length: " + std::to_string(kGoodListing.size()) + "\r\n\r\n" +
                                      kGoodListing},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    server_.answerWith(k.bytes);
    const std::size_t asked = server_.requests().size();
    Result r = fetchListing();
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.entries.empty());
    EXPECT_FALSE(r.reason.empty());
    EXPECT_EQ(r.reason.find(kPublic), std::string::npos);
    EXPECT_EQ(server_.requests().size(), asked + 1) << "one request, no redirect followed";
  }
  // The same server with a sound answer is read, so the refusals above were about the answers.
  server_.answerWith(ok200(kGoodListing, "Server: test\r\nX-One: 1\r\n"));
  Result r = fetchListing();
  EXPECT_TRUE(r.ok) << r.reason;
  EXPECT_EQ(r.entries.size(), 1u);
  const std::string head = server_.requests().back();
  EXPECT_EQ(head.rfind("GET /v1/entries HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_NE(head.find("X-Board-Code: " + std::string(kPublic) + "\r\n"), std::string::npos) << head;
  EXPECT_NE(head.find("Accept-Encoding: identity\r\n"), std::string::npos) << head;
}

// The board is reached directly: a proxy named in the environment (here one that is not there)
// never sees the request.
TEST_F(HostileBoard, AProxyFromTheEnvironmentIsNotUsed) {
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(freePort());
  const char* names[] = {"http_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"};
  for (const char* n : names) ::setenv(n, nowhere.c_str(), 1);
  server_.answerWith(ok200(kGoodListing));
  Result r = fetchListing();
  for (const char* n : names) ::unsetenv(n);
  EXPECT_TRUE(r.ok) << r.reason;
}

TEST_F(HostileBoard, WritesFailTheSameWayAndTheirCodeStaysOutOfTheReason) {
  server_.answer([](HostileConnection& c) {
    if (c.send("HTTP/1.1 200 OK\r\n")) c.sendForever("X-Filler: write-code-91c2\r\n");
  });
  Result r = addEntry("My+AppQVQV8c0ffee123456XXXXBig+Co", 42);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason, "answer headers too large");
  r = removeEntry("My+AppQVQV8c0ffee123456XXXXBig+Co");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.reason.find("write-code"), std::string::npos);

  server_.answerWith(ok200(R"({"ok":true})"));
  r = addEntry("My+AppQVQV8c0ffee123456XXXXBig+Co", 42);
  EXPECT_TRUE(r.ok) << r.reason;
  const std::string head = server_.requests().back();
  EXPECT_EQ(head.rfind("POST /v1/entries HTTP/1.1\r\n", 0), 0u) << head;
  EXPECT_EQ(head.find("Expect:"), std::string::npos) << head;
  EXPECT_NE(head.find("X-Board-Key: " + kKey + "\r\n"), std::string::npos) << head;
}

// TLS boards whose certificate must not be trusted: signed by nobody we know, or by the test
// authority but for another name. openssl s_server would answer if the handshake went through.
TEST(HostileCertificates, AreRefusedBeforeAnythingIsSent) {
  if (!onPath("openssl")) GTEST_SKIP() << "openssl is not installed";
  TempDir dir;
  TestCa ca = makeTestCa(dir);
  ASSERT_TRUE(ca.ok);
  auto run = [&](const std::string& script) {
    return std::system(("(cd '" + dir.file("") + "' && " + script + ") >/dev/null 2>&1").c_str()) == 0;
  };
  ASSERT_TRUE(
      run("openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2"
          " -subj '/CN=localhost' -addext 'subjectAltName=IP:127.0.0.1,DNS:localhost'"
          " -keyout self.key -out self.pem"));
  ASSERT_TRUE(
      run("printf 'subjectAltName=DNS:elsewhere.example\\n' > other.ext &&"
          " openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
          " -subj '/CN=elsewhere.example' -keyout other.key -out other.csr &&"
          " openssl x509 -req -in other.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2"
          " -extfile other.ext -out other.pem"));
  struct Case {
    const char* what;
    std::string cert, key;
  } cases[] = {
      {"a certificate signed by itself", dir.file("self.pem"), dir.file("self.key")},
      {"a trusted authority's certificate for another name", dir.file("other.pem"), dir.file("other.key")},
      {"the right certificate (control)", ca.serverCert, ca.serverKey}};
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    int port = freePort();
    Process server({"openssl", "s_server", "-quiet", "-accept", "127.0.0.1:" + std::to_string(port), "-cert",
                    k.cert, "-key", k.key, "-www"});
    ASSERT_TRUE(server.waitForPort(port));
    leaderboard::HttpClient client({.connect = 1000ms, .stall = 2s, .total = 3000ms});
    leaderboard::reset();
    leaderboard::setClient(&client);
    leaderboard::Config c;
    c.address = "https://127.0.0.1:" + std::to_string(port);
    c.publicCode = kPublic;
    c.caFile = ca.caCert;
    leaderboard::configure(c);
    Result r = fetchListing();
    EXPECT_FALSE(r.ok);
    if (k.cert == ca.serverCert) {
      // The handshake went through and openssl's status page is no listing.
      EXPECT_EQ(r.reason, "unreadable answer");
    } else {
      EXPECT_EQ(r.reason, "secure connection refused");
    }
    leaderboard::reset();
  }
}

}  // namespace

namespace {

// The game submits every app at start-up: on a board that never answers the key's registration,
// those writes cost one deadline together, not one each.
TEST_F(HostileBoard, WritesWaitingOnAStuckRegistrationShareItsDeadline) {
  server_.answer([](HostileConnection& c) { c.stayQuiet(); });
  const int n = 5;
  std::vector<Result> results(n);
  int done = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) {
    leaderboard::add("App" + std::to_string(i) + "QVQV8c0ffee123456XXXXBig+Co", 42, [&, i](const Result& r) {
      results[i] = r;
      ++done;
    });
  }
  for (int i = 0; i < 2000 && done < n; ++i) {
    tasks::drainBackground();
    tasks::runPending();
  }
  auto took = std::chrono::steady_clock::now() - t0;
  ASSERT_EQ(done, n);
  for (const auto& r : results) EXPECT_FALSE(r.ok);
  EXPECT_LT(took, 4s) << "each write tried the registration again";
  EXPECT_EQ(server_.requests().size(), 1u);
}

}  // namespace
