// The board under hostile traffic, through raw sockets on loopback: slow clients, floods of
// header lines, requests smuggled behind refusals, pipelining, and heads that two servers could
// read in two ways.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <future>

#include "server/tests/live_board.h"

using namespace boardtest;
using nlohmann::json;

namespace {

// One install writes every entry here; its key is registered by the fixture.
const std::string kKey = newKey();
const std::string kKeep = entryName("Keep"), kSecond = entryName("Second"), kLate = entryName("Late");
const std::string kAuthRead = std::string("X-Board-Code: ") + kPublic + "\r\n";
// Globals of one file are initialized from top to bottom, so this must stay below kKey, and the
// requests built from it must stay below this.
const std::string kAuthWrite = std::string("X-Board-Code: ") + kPrivate + "\r\nX-Board-Key: " + kKey + "\r\n";
const std::string kGet = "GET /v1/entries HTTP/1.1\r\nHost: t\r\n" + kAuthRead + "\r\n";
// What a smuggler hides behind a refused request: if it ever ran, "Keep" would be gone.
const std::string kSmuggledDelete =
    "DELETE /v1/entries/" + kKeep + " HTTP/1.1\r\nHost: t\r\n" + kAuthWrite + "\r\n";

std::string entry(const std::string& name, long long score) {
  return nlohmann::json{{"name", name}, {"score", score}}.dump();
}

// Each line in `extra` needs its own "\r\n", since Content-Length follows directly. The length is
// taken from the body, so in a pipeline the next request starts exactly where this one ends.
std::string post(const std::string& body, const std::string& extra = "") {
  return "POST /v1/entries HTTP/1.1\r\nHost: t\r\n" + kAuthWrite + extra +
         "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class Hostile : public ::testing::Test {
 protected:
  board::Options options() {
    auto o = testOptions();
    // The tests with slow or stalled clients count on this one second; their sleeps and bounds
    // have to change with it.
    o.requestTimeout = std::chrono::milliseconds(1000);
    return o;
  }
  // Registration comes first because a store refuses writes from an unknown key. The fixture is
  // built anew for each test, so every one starts with Keep at score 1 as the only entry.
  // "Connection: close" makes the server hang up after the answer instead of waiting for another
  // request.
  void SetUp() override {
    ASSERT_EQ(registerKey(board_.port(), kKey), 200);
    std::string answer = rawExchange(board_.port(), post(entry(kKeep, 1), "Connection: close\r\n"));
    ASSERT_EQ(statusOf(answer), 200) << answer;
  }
  bool keepIsListed() {
    auto res = board_.client().Get("/v1/entries", {{"X-Board-Code", kPublic}});
    // The quotes make this match the complete JSON string, not a longer name that contains it. No
    // answer at all counts as not listed.
    return res && res->result_int() == 200 && res->body().find("\"" + kKeep + "\"") != std::string::npos;
  }
  TempDir dir_;
  LiveBoard board_{options(), board::openStore("sqlite:" + dir_.file("board.db"))};
};

TEST_F(Hostile, SlowClientsNeitherStopOthersNorOutstayTheirDeadline) {
  constexpr int kSlow = 300;
  std::vector<int> slow;
  for (int i = 0; i < kSlow; ++i) {
    int fd = connectRaw(board_.port());
    ASSERT_GE(fd, 0);
    slow.push_back(fd);
  }
  // Meanwhile a normal client lists, again and again, each on a new connection.
  auto normal = std::async(std::launch::async, [&] {
    std::vector<int> statuses;
    auto worst = std::chrono::milliseconds(0);
    // Ten rounds with 100 ms pauses last at least a second, so they run while the slow clients
    // hold their connections.
    for (int i = 0; i < 10; ++i) {
      auto t0 = std::chrono::steady_clock::now();
      auto res = board_.client().Get("/v1/entries", {{"X-Board-Code", kPublic}});
      worst = std::max(worst, std::chrono::duration_cast<std::chrono::milliseconds>(
                                  std::chrono::steady_clock::now() - t0));
      // 0 stands for no answer, so a failed exchange shows up in the comparison with ten 200s on
      // the main thread.
      statuses.push_back(res ? res->result_int() : 0);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return std::make_pair(statuses, worst);
  });
  // Each slow client sends one byte of its head every 250 ms, never finishing it.
  const std::string dribble = "GET /v1/entries HTTP/1.1\r\nHost: t\r\n";
  // Eight steps of 250 ms make the two seconds, and only "GET /v1/" is ever sent. From about the
  // fourth step on, the connections may already be cut; MSG_NOSIGNAL then turns the write into an
  // error instead of a SIGPIPE that would end the test program.
  for (std::size_t k = 0; k < 8; ++k) {
    for (int fd : slow) send(fd, &dribble[k], 1, MSG_NOSIGNAL);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  }
  auto [statuses, worst] = normal.get();
  EXPECT_EQ(statuses, std::vector<int>(10, 200));
  EXPECT_LT(worst.count(), 3000) << "a normal listing waited behind the slow clients";
  // Two seconds of dribbling is past the one-second deadline for a whole head: all were cut.
  int closed = 0;
  for (int fd : slow) {
    char c;
    ssize_t n = recv(fd, &c, 1, MSG_DONTWAIT);
    // 0 is an orderly close, and an error such as a reset counts as cut too. EAGAIN means the
    // connection is still open. A received byte would not count as closed, so the cut has to come
    // without an answer.
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) ++closed;
    close(fd);
  }
  EXPECT_EQ(closed, kSlow);
}

TEST_F(Hostile, EndsAHeaderFloodOnceTheLimitIsCrossed) {
  struct Case {
    std::string what, head;
    int status;
  };
  std::string manyLines;
  // These lines add up to only 640 bytes, so the 431 must come from their number and not from
  // their size. The head has no Host either, which alone would give 400: the limit is noticed
  // first.
  for (int i = 0; i < 65; ++i) manyLines += "X-L" + std::to_string(i) + ": v\r\n";
  const std::vector<Case> cases = {
      {"65 header lines", "GET /v1/entries HTTP/1.1\r\n" + manyLines + kAuthRead + "\r\n", 431},
      {"one line of 9000 bytes", "GET /v1/entries HTTP/1.1\r\nX-Long: " + std::string(9000, 'a') + "\r\n\r\n",
       431},
      {"a request line of 9000 bytes", "GET /v1/entries?" + std::string(9000, 'a') + " HTTP/1.1\r\n\r\n",
       431},
  };
  for (const auto& k : cases) {
    std::string answer = rawExchange(board_.port(), k.head + kSmuggledDelete);
    EXPECT_EQ(statusOf(answer), k.status) << k.what << ": " << answer.substr(0, 200);
    EXPECT_EQ(answersIn(answer), 1u) << k.what;
  }
  // An endless stream of small lines: the server answers and hangs up long before 8 MB are sent.
  int fd = connectRaw(board_.port());
  ASSERT_GE(fd, 0);
  std::string start = "GET /v1/entries HTTP/1.1\r\n";
  send(fd, start.data(), start.size(), MSG_NOSIGNAL);
  const std::string line = "X-Flood: 0123456789\r\n";
  std::string chunk;
  // 200 lines of 21 bytes make 4200 bytes for each send.
  for (int i = 0; i < 200; ++i) chunk += line;
  std::size_t sent = 0;
  while (sent < 8u * 1024 * 1024) {
    ssize_t n = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
    // Fails once the server has closed its end. Until then `sent` counts what the kernel accepted,
    // including bytes the server never read, so the 8 MB bound leaves wide room for socket
    // buffers.
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  EXPECT_LT(sent, 8u * 1024 * 1024) << "the server kept reading an endless head";
  shutdown(fd, SHUT_WR);
  std::string answer = readAll(fd);
  close(fd);
  // Closing a socket with unread input can make TCP send a reset, which may discard the answer
  // before it is read here. An empty answer is therefore accepted, but any other must be the 431.
  if (!answer.empty()) {
    EXPECT_EQ(statusOf(answer), 431) << answer.substr(0, 200);
  }
  EXPECT_TRUE(keepIsListed());
}

TEST_F(Hostile, NeverRunsWhatFollowsARefusal) {
  struct Case {
    std::string what, request;
    int status;
  };
  // The cases stop at different stages: the head's size, its syntax, the path, the method, the
  // code, and the body. The two bad entries have a correct length, yet even they must cost the
  // connection. In the doubled "name" one reader could take the first value and another the last.
  const std::vector<Case> cases = {
      {"unparsable range", "GET /v1/entries HTTP/1.1\r\nHost: t\r\nRange: bytes=x-y\r\n" + kAuthRead + "\r\n",
       416},
      {"request line over 8 KB", "GET /" + std::string(8300, 'a') + " HTTP/1.1\r\n\r\n", 431},
      {"header over 8 KB", "GET /v1/entries HTTP/1.1\r\nX-Big: " + std::string(8300, 'b') + "\r\n\r\n", 431},
      {"wrong code on a read", "GET /v1/entries HTTP/1.1\r\nHost: t\r\nX-Board-Code: nope\r\n\r\n", 401},
      {"bad entry", post(R"({"name":"bad name","score":1})"), 400},
      {"an entry named twice", post(R"({"name":"x","score":1,"name":")" + kKeep + R"("})"), 400},
      {"unknown path", "GET /nothing HTTP/1.1\r\nHost: t\r\n\r\n", 404},
      {"unknown method", "PUT /v1/entries HTTP/1.1\r\nHost: t\r\n" + kAuthWrite + "\r\n", 405},
      {"not HTTP", "HELLO\r\n\r\n", 400},
  };
  for (const auto& k : cases) {
    // Behind the refusal in the same packet, and again in a later one.
    for (bool samePacket : {true, false}) {
      std::string answer = samePacket ? rawExchange(board_.port(), k.request + kSmuggledDelete)
                                      : rawExchange(board_.port(), k.request, kSmuggledDelete);
      EXPECT_EQ(statusOf(answer), k.status) << k.what << ": " << answer.substr(0, 200);
      // One answer shows that the hidden deletion was not answered; keepIsListed() after the loop
      // shows that it was not carried out unanswered either.
      EXPECT_EQ(answersIn(answer), 1u) << k.what;
      EXPECT_NE(answer.find("Connection: close"), std::string::npos) << k.what;
    }
  }
  EXPECT_TRUE(keepIsListed());
}

TEST_F(Hostile, AnswersPipelinedRequestsInOrder) {
  const std::string del = "DELETE /v1/entries/" + kSecond + " HTTP/1.1\r\nHost: t\r\n" + kAuthWrite + "\r\n";
  const std::string last =
      "GET /v1/entries HTTP/1.1\r\nHost: t\r\nConnection: close\r\n" + kAuthRead + "\r\n";
  // All five requests go out in one string, before any answer is read. The listings stand before
  // the add, between add and deletion, and after the deletion, so each must already reflect the
  // change just ahead of it. Only the last asks to close.
  std::string answer = rawExchange(board_.port(), kGet + post(entry(kSecond, 9)) + kGet + del + last);
  ASSERT_EQ(answersIn(answer), 5u) << answer;
  std::vector<std::size_t> at;
  for (auto p = answer.find("HTTP/1.1 "); p != std::string::npos; p = answer.find("HTTP/1.1 ", p + 1))
    at.push_back(p);
  // The end of the text serves as a sixth offset, so the fifth answer has an end to be cut at like
  // the others.
  at.push_back(answer.size());
  std::vector<std::string> parts;
  for (std::size_t i = 0; i + 1 < at.size(); ++i) parts.push_back(answer.substr(at[i], at[i + 1] - at[i]));
  for (const auto& p : parts) EXPECT_EQ(statusOf(p), 200) << p;
  EXPECT_EQ(parts[0].find(kSecond), std::string::npos);
  EXPECT_NE(parts[1].find(R"({"ok":true})"), std::string::npos);
  // Score 9 comes before score 1, best first. The text matches because nlohmann's json writes its
  // keys sorted, "name" before "score", whatever order they were given in.
  EXPECT_NE(parts[2].find(entry(kSecond, 9) + "," + entry(kKeep, 1)), std::string::npos);
  EXPECT_NE(parts[3].find(R"("removed":true)"), std::string::npos);
  EXPECT_EQ(parts[4].find(kSecond), std::string::npos);
}

TEST_F(Hostile, RefusesHeadsThatCouldBeReadTwoWays) {
  const std::string postHead = "POST /v1/entries HTTP/1.1\r\nHost: t\r\n" + kAuthWrite;
  // Names the existing entry but with score 5, so an add that got through would show as a changed
  // score even though the name stays listed.
  const std::string body = entry(kKeep, 5);
  std::string codeWithNul = std::string("X-Board-Code: ") + kPrivate;
  // Appended as a single char, because a NUL inside a literal would end the text there. Code that
  // reads the value as a C string would see just the right code; code that knows its length sees
  // the tail as well.
  codeWithNul += '\0';
  codeWithNul += "tail\r\n";
  std::string percentCode = kPrivate;
  // Needs a "-" in the code, since replace() throws when find() gives npos. The head is well
  // formed, so the answer is 401 and not 400: the code is compared as sent, without decoding %2D.
  percentCode.replace(percentCode.find('-'), 1, "%2D");
  struct Case {
    std::string what, request;
    int status;
  };
  // Chunked together with a length is 400 in either order, unlike the 411 for chunked alone. Two
  // equal lengths are refused as well, so the server never has to choose between them. Most of the
  // others bend one piece of syntax that a lenient parser might accept: a space before the colon,
  // a folded line, bare line feeds, or a sign on the length.
  const std::vector<Case> cases = {
      {"space before the colon",
       postHead + "Transfer-Encoding : chunked\r\nContent-Length: 25\r\n\r\n" + body, 400},
      {"chunked and a length", postHead + "Transfer-Encoding: chunked\r\nContent-Length: 25\r\n\r\n" + body,
       400},
      {"a length and chunked", postHead + "Content-Length: 25\r\nTransfer-Encoding: chunked\r\n\r\n" + body,
       400},
      {"space before the colon, alone", "GET /v1/entries HTTP/1.1\r\nX-Board-Code : x\r\n\r\n", 400},
      {"folded line",
       "GET /v1/entries HTTP/1.1\r\nHost: t\r\nX-Board-Code: " + std::string(kPublic) + "\r\n more\r\n\r\n",
       400},
      {"folded with a tab",
       "GET /v1/entries HTTP/1.1\r\nHost: t\r\nX-Other: a\r\n\tb\r\n" + kAuthRead + "\r\n", 400},
      {"line without a colon", "GET /v1/entries HTTP/1.1\r\nHost t\r\n" + kAuthRead + "\r\n", 400},
      {"bare line feeds",
       "GET /v1/entries HTTP/1.1\nHost: t\n" + std::string("X-Board-Code: ") + kPublic + "\n\n", 400},
      {"length list", postHead + "Content-Length: 25, 26\r\n\r\n" + body, 400},
      {"equal lengths twice", postHead + "Content-Length: 25\r\nContent-Length: 25\r\n\r\n" + body, 400},
      {"signed length", postHead + "Content-Length: +25\r\n\r\n" + body, 400},
      {"hex length", postHead + "Content-Length: 0x19\r\n\r\n" + body, 400},
      {"empty length", postHead + "Content-Length: \r\n\r\n" + body, 400},
      {"NUL in the code", "GET /v1/entries HTTP/1.1\r\nHost: t\r\n" + codeWithNul + "\r\n", 400},
      {"percent-encoded code",
       "DELETE /v1/entries/" + kKeep + " HTTP/1.1\r\nHost: t\r\nX-Board-Code: " + percentCode + "\r\n\r\n",
       401},
      {"no Host", "GET /v1/entries HTTP/1.1\r\n" + kAuthRead + "\r\n", 400},
      {"two Hosts", "GET /v1/entries HTTP/1.1\r\nHost: t\r\nHost: u\r\n" + kAuthRead + "\r\n", 400},
      {"two spaces in the request line", "GET  /v1/entries HTTP/1.1\r\nHost: t\r\n" + kAuthRead + "\r\n",
       400},
  };
  for (const auto& k : cases) {
    std::string answer = rawExchange(board_.port(), k.request + kSmuggledDelete);
    EXPECT_EQ(statusOf(answer), k.status) << k.what << ": " << answer.substr(0, 200);
    EXPECT_EQ(answersIn(answer), 1u) << k.what;
  }
  EXPECT_TRUE(keepIsListed());
  // keepIsListed() looks at the name only; this also checks that its score is still 1.
  auto res = board_.client().Get("/v1/entries", {{"X-Board-Code", kPublic}});
  ASSERT_TRUE(res);
  EXPECT_NE(res->body().find(entry(kKeep, 1)), std::string::npos) << "a refused add was stored";
}

TEST_F(Hostile, InvitesTheBodyOnlyAfterTheCodeIsChecked) {
  const std::string body = entry(kLate, 7);
  // Ends without the blank line, so that each half of the test can add its own code before closing
  // the head.
  const std::string head =
      "POST /v1/entries HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: " +
      std::to_string(body.size()) + "\r\n";
  // A wrong code: refused at once, never invited to send.
  std::string answer = rawExchange(board_.port(), head + "X-Board-Code: wrong\r\n\r\n");
  EXPECT_EQ(statusOf(answer), 401) << answer;
  EXPECT_EQ(answer.find("100 Continue"), std::string::npos);

  // The right code: invited first, then the body is read and stored.
  int fd = connectRaw(board_.port());
  ASSERT_GE(fd, 0);
  std::string admitted = head + kAuthWrite + "Connection: close\r\n\r\n";
  send(fd, admitted.data(), admitted.size(), MSG_NOSIGNAL);
  const std::string invitation = "HTTP/1.1 100 Continue\r\n\r\n";
  std::string first(invitation.size(), '\0');
  // MSG_WAITALL gathers the 25 bytes even if they arrive in pieces, and asking for no more leaves
  // the final answer for readAll. The body has not been sent yet, so the invitation cannot be a
  // reaction to it.
  ASSERT_EQ(recv(fd, first.data(), first.size(), MSG_WAITALL), static_cast<ssize_t>(first.size()));
  EXPECT_EQ(first, invitation);
  send(fd, body.data(), body.size(), MSG_NOSIGNAL);
  answer = readAll(fd);
  close(fd);
  EXPECT_EQ(statusOf(answer), 200) << answer;
  auto res = board_.client().Get("/v1/entries", {{"X-Board-Code", kPublic}});
  ASSERT_TRUE(res);
  EXPECT_NE(res->body().find(kLate), std::string::npos);
}

TEST_F(Hostile, HoldsARequestInvitedToGoOnToTheDeadlineOfItsFirstByte) {
  const std::string body = entry(kLate, 7);
  int fd = connectRaw(board_.port());
  ASSERT_GE(fd, 0);
  std::string head = "POST /v1/entries HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\nContent-Length: " +
                     std::to_string(body.size()) + "\r\n" + kAuthWrite + "\r\n";
  // Taken before the first byte leaves, so the measured time cannot be shorter than the server's
  // own count.
  auto t0 = std::chrono::steady_clock::now();
  send(fd, head.data(), head.size(), MSG_NOSIGNAL);
  // The length of "HTTP/1.1 100 Continue\r\n\r\n"; once it is read, anything left would be a real
  // answer.
  char first[25];
  ASSERT_EQ(recv(fd, first, sizeof first, MSG_WAITALL), static_cast<ssize_t>(sizeof first));
  // Half the body, then nothing: the connection ends at the one deadline (1 s here), not a
  // fresh one counted from the invitation.
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  send(fd, body.data(), body.size() / 2, MSG_NOSIGNAL);
  std::string rest = readAll(fd);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  close(fd);
  // The stalled request is cut without any answer.
  EXPECT_TRUE(rest.empty()) << rest;
  // A full second counted anew from the half body at 600 ms would end near 1600 ms, past this
  // bound, while one counted from the first byte ends near 1000.
  EXPECT_LT(took.count(), 1500) << "the invitation restarted the deadline";
  // The lower bound shows that the connection was held until the deadline and not dropped early;
  // 100 ms are left for timer slack.
  EXPECT_GE(took.count(), 900);
}

}  // namespace
