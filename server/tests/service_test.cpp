// The service over loopback: access, input checks, the board's rules on both stores, framing
// refusals, rate limiting and start-up refusals.
#include <gtest/gtest.h>
#include <openssl/ssl.h>
#include <sqlite3.h>

#include <atomic>
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include "platform/services/leaderboard_rules.h"
#include "server/plausibility.h"
#include "server/tests/live_board.h"

using namespace boardtest;
using nlohmann::json;

namespace {

// Drives the service from outside over loopback and checks statuses, bodies and the listing that
// results; some tests also call a store directly or write raw bytes to a socket. The board's rules
// run once per storage kind through a fixture with a clock the test moves, while the checks that
// do not depend on storage use SQLite. Writes need a registered key: add uses the board's own
// installs, which register on first use, and writeWith sends whatever key it is given. Operator
// actions go through a second store on the same data and reach the listing after a refresh.
Headers code(const std::string& c) {
  return {{"X-Board-Code", c}};
}

json listing(LiveBoard& b) {
  auto c = b.client();
  auto res = c.Get("/v1/entries", code(kPublic));
  if (!res || res->result_int() != 200) {
    // A fatal assertion cannot be used in a function that returns a value, so this marks the test
    // failed and goes on. The null returned then reads as an empty list under "entries".
    ADD_FAILURE() << "listing failed: "
                  << (res ? std::to_string(res->result_int()) + " " + res->body() : "no answer");
    return json();
  }
  return json::parse(res->body());
}

int add(LiveBoard& b, const std::string& name, long long score) {
  return b.add(name, score);
}

using Order = std::vector<std::pair<std::string, long long>>;

Order order(LiveBoard& b) {
  Order out;
  // Kept in a variable because the loop would otherwise walk a reference into a temporary that is
  // already destroyed. The array's order is kept, so comparing the result checks rank as well as
  // content.
  json all = listing(b);
  for (const auto& e : all["entries"]) out.emplace_back(e["name"], e["score"]);
  return out;
}

// An add or delete under another install's key: the status and the error.
std::pair<int, std::string> writeWith(LiveBoard& b, const std::string& key, const std::string& method,
                                      const std::string& name, long long score = 1) {
  // The key is the caller's choice, registered or not, and owner of the name or not. Any method
  // but POST is sent as a delete, which ignores the score.
  Headers h = {{"X-Board-Code", kPrivate}, {"X-Board-Key", key}};
  auto c = b.client();
  auto res = method == "POST" ? c.Post("/v1/entries", h, json{{"name", name}, {"score", score}}.dump())
                              : c.Delete("/v1/entries/" + name, h);
  if (!res) return {0, ""};
  // Parsing without exceptions turns a body that is not JSON into a discarded value; that is no
  // object, so the error comes back empty while the status is still reported.
  auto body = json::parse(res->body(), nullptr, false);
  return {res->result_int(),
          body.is_object() && body.contains("error") ? body["error"].get<std::string>() : ""};
}

// Each storage kind behind the same server, on a clock the test moves.
class BoardOnStore : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "redis") {
      redis_ = std::make_unique<Redis>(dir_);
      // A skip in SetUp also keeps the test body from running, so no test meets the board pointer
      // while it is still null.
      if (!redis_->running()) GTEST_SKIP() << "redis-server is not installed";
      store_ = redis_->spec();
    } else {
      store_ = "sqlite:" + dir_.file("board.db");
    }
    start();
  }
  void start() {
    auto o = testOptions();
    // A short refresh, because some tests change the store behind the server and the listing
    // follows only when it is renewed.
    o.listingCache = std::chrono::milliseconds(20);
    // The server's threads call this while the test moves the time, which is why the value is
    // atomic.
    o.clock = [this] { return now_.load(); };
    // The old board goes first; assignment alone would build the new one while the old still ran
    // on the store.
    board_.reset();
    board_ = std::make_unique<LiveBoard>(o, board::openStore(store_));
  }
  // A listing read after the clock moved: one refresh later.
  void later(long long seconds) {
    // The clock moves before the wait, so a refresh within the 150 ms, over seven times the 20 ms
    // period, sees the new time. With 0 the clock stands still and the call only waits for a
    // change made behind the server.
    now_ += seconds;
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
  }
  TempDir dir_;
  std::unique_ptr<Redis> redis_;
  std::string store_;
  // A fixed start makes the age of keys depend on later() alone and not on the machine's clock.
  std::atomic<long long> now_{1'800'000'000};
  // Declared last, so it is destroyed first, while the directory, the Redis and the clock it uses
  // still exist.
  std::unique_ptr<LiveBoard> board_;
};

TEST_P(BoardOnStore, OrdersBestFirstAndEarlierAmongEqualsWithOneEntryPerName) {
  auto& b = *board_;
  const std::string alpha = entryName("Alpha+App", 1), beta = entryName("Beta", 2),
                    gamma = entryName("Gamma", 3);
  EXPECT_EQ(add(b, alpha, 5), 200);
  EXPECT_EQ(add(b, beta, 7), 200);
  EXPECT_EQ(add(b, gamma, 5), 200);
  EXPECT_EQ(add(b, alpha, 5), 200);  // unchanged score keeps its place ahead of Gamma
  EXPECT_EQ(order(b), (Order{{beta, 7}, {alpha, 5}, {gamma, 5}}));

  EXPECT_EQ(add(b, gamma, 9), 200);  // upsert, not a second entry
  EXPECT_EQ(add(b, alpha, 9), 200);  // reached 9 after Gamma did
  EXPECT_EQ(add(b, beta, 0), 200);   // a score may also go down
  // A changed score also gets a new place in time: Alpha stood ahead of Gamma at 5 but came to 9
  // second, so it now stands below.
  EXPECT_EQ(order(b), (Order{{gamma, 9}, {alpha, 9}, {beta, 0}}));

  auto c = b.client();
  auto del = c.Delete("/v1/entries/" + alpha, b.installs().write(alpha));
  ASSERT_TRUE(del);
  EXPECT_EQ(del->result_int(), 200);
  EXPECT_EQ(json::parse(del->body())["removed"], true);
  // Deleting what is already gone is no error; the answer only says that nothing was removed.
  del = c.Delete("/v1/entries/" + alpha, b.installs().write(alpha));
  ASSERT_TRUE(del);
  EXPECT_EQ(json::parse(del->body())["removed"], false);
  EXPECT_EQ(order(b), (Order{{gamma, 9}, {beta, 0}}));
}

TEST_P(BoardOnStore, OnlyTheOwnersKeyChangesAnEntry) {
  auto& b = *board_;
  const std::string mine = entryName("My+App", 1, "Big+Co");
  // Same player id, other title: the id and not the full name decides whose entry it is.
  const std::string renamed = entryName("New+Name", 1, "Big+Co");
  ASSERT_EQ(add(b, mine, 40), 200);
  const std::string thief = newKey();
  // Registered, so the refusals below are about ownership and not about an unknown key.
  ASSERT_EQ(registerKey(b.port(), thief), 200);
  // The hijack, the wipe, and a new entry slipped in under the same player id.
  for (auto [method, name] : std::vector<std::pair<std::string, std::string>>{
           {"POST", mine}, {"DELETE", mine}, {"POST", entryName("Spam", 1, "Big+Co")}}) {
    // All three attempts name player 1. The score of 0 makes the first one a wipe by update, which
    // would leave the entry in place but worthless.
    EXPECT_EQ(writeWith(b, thief, method, name, 0), (std::pair<int, std::string>{403, "not your entry"}))
        << method << " " << name;
  }
  EXPECT_EQ(order(b), (Order{{mine, 40}}));
  // A key that never registered is told so; a key holds one player id only.
  EXPECT_EQ(writeWith(b, newKey(), "POST", entryName("Other", 7)).first, 403);
  ASSERT_EQ(add(b, entryName("Thiefs", 9), 1), 200);
  // The add before bound this key to player 9. Nobody holds player 10, yet the key is refused,
  // because it already has its one id.
  auto secondId = writeWith(b, b.installs().keyFor(entryName("Thiefs", 9)), "POST", entryName("Second", 10));
  EXPECT_EQ(secondId, (std::pair<int, std::string>{403, "not your entry"}));

  // The owner renames the app as the game does: the old entry goes, the new one comes.
  EXPECT_EQ(b.remove(mine), 200);
  // The install looks up its key by player id, so the new name goes out under the key that owned
  // the old one.
  EXPECT_EQ(add(b, renamed, 41), 200);
  EXPECT_EQ(order(b), (Order{{renamed, 41}, {entryName("Thiefs", 9), 1}}));
}

TEST_P(BoardOnStore, APlayerHoldsAtMostFifteenEntries) {
  auto& b = *board_;
  // Fifteen titles under player 4, with scores 0 to 14, fill the allowance exactly.
  for (int i = 0; i < 15; ++i) ASSERT_EQ(add(b, entryName("App" + std::to_string(i), 4), i), 200) << i;
  EXPECT_EQ(add(b, entryName("App15", 4), 15), 403);
  EXPECT_EQ(add(b, entryName("App3", 4), 99), 200);  // an update of one of them is no new entry
  // Removing one frees its place: 15 - 1 + 1 leaves 15, and the name refused above now gets in.
  EXPECT_EQ(b.remove(entryName("App0", 4)), 200);
  EXPECT_EQ(add(b, entryName("App15", 4), 15), 200);
  EXPECT_EQ(listing(b)["entries"].size(), 15u);
}

TEST_P(BoardOnStore, HoldsBackWhatAKeyCouldNotHaveEarnedYetAndListsItLater) {
  auto& b = *board_;
  const std::string fast = entryName("Fast", 5), slow = entryName("Slow", 6);
  // Taken from the rule itself, so the test keeps its meaning when the limits are tuned.
  const long long big = board::plausible::maxScore(3600);  // what an hour of play can reach
  auto c = b.client();
  // Posted by hand because add returns only the status, and a held entry differs from a listed one
  // in the body alone.
  auto res = c.Post("/v1/entries", b.installs().write(fast), json{{"name", fast}, {"score", big}}.dump());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->result_int(), 200);
  // Compared as parsed JSON, so spacing and the order of members do not matter.
  EXPECT_EQ(json::parse(res->body()), json::parse(R"({"ok":true,"held":true})"));
  EXPECT_EQ(add(b, slow, 100), 200);
  EXPECT_EQ(order(b), (Order{{slow, 100}}));
  // The clock stands still unless moved, so the key's age is exactly what later() adds. Five
  // seconds short the entry is still held; the next five bring the key to the needed age, and that
  // boundary already counts as enough.
  later(board::plausible::ageNeeded(big) - 5);
  EXPECT_EQ(order(b), (Order{{slow, 100}}));
  later(5);
  EXPECT_EQ(order(b), (Order{{fast, big}, {slow, 100}}));
}

TEST_P(BoardOnStore, BansAndRemovalsByTheOperatorReachTheListing) {
  auto& b = *board_;
  const std::string spam = entryName("Spam", 11), real = entryName("Real", 12);
  ASSERT_EQ(add(b, spam, 5), 200);
  ASSERT_EQ(add(b, entryName("Spam2", 11), 6), 200);
  ASSERT_EQ(add(b, real, 4), 200);
  // A second store on the same data, used beside the running server. The server is not told of
  // these changes, so each is followed by later(0) before the listing is read.
  auto store = board::openStore(store_);
  // The store knows keys by their hash; the key itself stays with the install.
  const std::string spammer = board::keys::hashOf(b.installs().keyFor(spam));
  auto entries = store->entries(now_);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].keyHash, spammer);
  EXPECT_EQ(entries[0].address, "127.0.0.1");
  // A ban also takes the key's entries off the board, here Spam and Spam2, and returns how many.
  // The operator writes with an empty key hash and a word in place of the address.
  EXPECT_EQ(store->ban(spammer, board::Writer{"", "operator", now_}), 2u);
  later(0);
  EXPECT_EQ(order(b), (Order{{real, 4}}));
  // The install still sends the same key, so this refusal comes from the ban.
  EXPECT_EQ(writeWith(b, b.installs().keyFor(spam), "POST", spam).first, 403);
  EXPECT_TRUE(store->unban(spammer, board::Writer{"", "operator", now_}));
  // Lifting the ban does not bring the entries back, so Spam has to be added again. Spam2 stays
  // gone, which is why the list is empty once Spam and Real are removed.
  EXPECT_EQ(add(b, spam, 5), 200);
  EXPECT_EQ(store->removeEntries({spam, real}, board::Writer{"", "operator", now_}), 2u);
  later(0);
  EXPECT_TRUE(listing(b)["entries"].empty());
  // Newest first: the removals, the add, the lifted ban, the ban.
  auto log = store->audit(5);
  ASSERT_EQ(log.size(), 5u);
  // The removal of two names leaves two records, at 0 and 1, so the add before it is found at 2.
  // The write refused during the ban left none, so the ban and its lifting stand side by side at 4
  // and 3.
  EXPECT_EQ(log[0].action, "remove");
  EXPECT_EQ(log[2].action, "add");
  EXPECT_EQ(log[2].name, spam);
  EXPECT_EQ(log[3].action, "unban");
  EXPECT_EQ(log[4].action, "ban");
  EXPECT_EQ(log[4].keyHash, spammer);
}

TEST_P(BoardOnStore, EntriesFromBeforeKeysGoToTheFirstKeyedWriteOfTheirPlayer) {
  // The fixture's board has already set up its store, so it is taken down before the older data is
  // laid out.
  board_.reset();
  // Redis is emptied in place, SQLite gets a new file. The string after the comma only gives both
  // branches of the conditional a common type.
  redis_ ? redis_->cli("FLUSHALL") : (store_ = "sqlite:" + dir_.file("old.db"), std::string());
  const std::string old = entryName("Old+App", 20), other = entryName("Other", 21);
  if (GetParam() == "redis") {
    // A sorted set runs from low to high and orders equal scores by member. Negated scores
    // therefore put the best first, and the zero-padded number before the name puts the earlier of
    // two equals first.
    redis_->cli("ZADD {ovrelund:board}:entries -900000 00000000000000000001:" + old);
    redis_->cli("ZADD {ovrelund:board}:entries -50 00000000000000000002:" + other);
    // Maps each name to its full member in the sorted set, the number included.
    redis_->cli("HSET {ovrelund:board}:names " + old + " 00000000000000000001:" + old + " " + other +
                " 00000000000000000002:" + other);
    // Two entries have used numbers 1 and 2, so the next number handed out must come after them.
    redis_->cli("SET {ovrelund:board}:sequence 2");
  } else {
    // The table as boards kept it before keys.
    std::string sql =
        "CREATE TABLE entries(name TEXT PRIMARY KEY NOT NULL, score INTEGER NOT NULL,"
        " reached INTEGER NOT NULL); INSERT INTO entries VALUES('" +
        old + "', 900000, 1), ('" + other + "', 50, 2);";
    // Written with SQLite directly, since opening the file through the store could create the
    // table in its present form.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir_.file("old.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  }
  // Opens the prepared data as an upgraded server would find it.
  start();
  auto& b = *board_;
  EXPECT_EQ(order(b), (Order{{old, 900000}, {other, 50}}));
  const std::string owner = newKey(), late = newKey();
  ASSERT_EQ(registerKey(b.port(), owner), 200);
  // Both keys are registered, so the later one's refusal can only come from the first having
  // claimed the player.
  ASSERT_EQ(registerKey(b.port(), late), 200);
  // The owner's first write claims the player id, and the old entry's score counts as earned.
  EXPECT_EQ(writeWith(b, owner, "POST", old, 900001).first, 200);
  EXPECT_EQ(writeWith(b, late, "DELETE", old), (std::pair<int, std::string>{403, "not your entry"}));
  EXPECT_EQ(order(b), (Order{{old, 900001}, {other, 50}}));
}

// Runs each parameterised test twice. SetUp compares the value with "redis" and takes anything
// else as SQLite.
INSTANTIATE_TEST_SUITE_P(Stores, BoardOnStore, ::testing::Values("sqlite", "redis"));

class Service : public ::testing::Test {
 protected:
  TempDir dir_;
  // Declared after the directory, so it closes its database before the directory goes. gtest
  // builds a new fixture for each test, so each starts with an empty board.
  LiveBoard board_{testOptions(), board::openStore("sqlite:" + dir_.file("board.db"))};
};

TEST_F(Service, ChecksTheCodeOnEveryRequest) {
  const std::string some = entryName("Some");
  struct Case {
    std::string method, path, code;
    int status;
  };
  // 401 answers a code that is neither of the two, 403 the public code on a write. The public code
  // with one letter added would pass a comparison that looked only at the beginning.
  const std::vector<Case> cases = {
      {"GET", "/v1/entries", "", 401},
      {"GET", "/v1/entries", "guess", 401},
      {"GET", "/v1/entries", std::string(kPublic) + "x", 401},
      {"GET", "/v1/entries", kPublic, 200},
      {"GET", "/v1/entries", kPrivate, 200},
      {"POST", "/v1/entries", "", 401},
      {"POST", "/v1/entries", kPublic, 403},
      {"POST", "/v1/entries", kPrivate, 200},
      {"DELETE", "/v1/entries/" + some, "", 401},
      {"DELETE", "/v1/entries/" + some, kPublic, 403},
      {"DELETE", "/v1/entries/" + some, kPrivate, 200},
  };
  auto c = board_.client();
  // The key is registered and sent with each request, so the code alone decides the status.
  const std::string key = board_.installs().keyFor(some);
  for (const auto& k : cases) {
    Headers h = {{"X-Board-Key", key}};
    // An empty code leaves the header out altogether instead of sending it without a value.
    if (!k.code.empty()) h.emplace_back("X-Board-Code", k.code);
    auto res = k.method == "GET"    ? c.Get(k.path, h)
               : k.method == "POST" ? c.Post(k.path, h, json{{"name", some}, {"score", 3}}.dump())
                                    : c.Delete(k.path, h);
    ASSERT_TRUE(res) << k.method << " " << k.code;
    EXPECT_EQ(res->result_int(), k.status) << k.method << " with '" << k.code << "'";
    // No answer, refusal or not, may repeat the private code.
    EXPECT_EQ(res->body().find(kPrivate), std::string::npos);
  }
}

TEST_F(Service, RefusesBadEntriesAndStoresNothing) {
  // A valid name whose developer part is 14 characters long, the most that is accepted, so one
  // more letter is enough to spoil it.
  const std::string ok = entryName("Ok", 1, "Fourteen+chars");
  const std::vector<std::string> bodies = {
      R"({"name":"has space","score":3})",
      R"({"name":"","score":3})",
      R"({"name":")" + std::string(65, 'a') + R"(","score":3})",
      R"({"name":"caf\u00e9","score":3})",
      R"({"name":"<b>x</b>","score":3})",
      R"({"name":"Robert'); DROP TABLE entries;--","score":3})",
      R"({"name":5,"score":3})",
      R"({"name":"Ok","score":-1})",
      R"({"name":"Ok","score":1000000000000001})",
      R"({"name":"Ok","score":18446744073709551615})",
      R"({"name":"Ok","score":2.5})",
      R"({"name":"Ok","score":"3"})",
      R"({"name":"Ok","score":null})",
      R"({"name":"Ok"})",
      R"({"name":"Ok","score":3,"rank":1})",
      R"([{"name":"Ok","score":3}])",
      R"(not json)",
      R"()",
      // Names of any other form than the game's.
      json{{"name", "My+AppQVQV8c0ffee1234567XXXXBig+Co"}, {"score", 3}}.dump(),  // 14 digits
      json{{"name", "My+AppQVQV8C0FFEE123456XXXXBig+Co"}, {"score", 3}}.dump(),   // upper case
      json{{"name", "QVQV8c0ffee123456XXXXBig+Co"}, {"score", 3}}.dump(),         // no title
      json{{"name", "Fifteen+letters" + ok.substr(ok.find("QVQV"))}, {"score", 3}}.dump(),
      json{{"name", ok + "x"}, {"score", 3}}.dump(),  // developer of 15
      json{{"name", "Spam94"}, {"score", 3}}.dump(),
      // What a lenient reader would have taken: the last of two names, a NUL or a byte-order mark.
      R"({"name":"Ok","score":3,"name":")" + ok + R"("})",
      json{{"name", ok}, {"score", 3}}.dump() + std::string(1, '\0'),
      "\xEF\xBB\xBF" + json{{"name", ok}, {"score", 3}}.dump(),
      R"({"name":")" + ok + R"(","score":{"nested":1}})",
  };
  auto c = board_.client();
  for (const auto& body : bodies) {
    // The key is registered and belongs to this name's player, so a refusal here is about the body
    // and not about the right to write.
    auto res = c.Post("/v1/entries", board_.installs().write(ok), body, "application/json");
    ASSERT_TRUE(res) << body;
    EXPECT_EQ(res->result_int(), 400) << body;
    EXPECT_TRUE(json::parse(res->body()).contains("error")) << body;
  }
  // The name in a path is checked as one in a body is; %20 stands for a space, which no name may
  // hold.
  auto del = c.Delete("/v1/entries/bad%20name", board_.installs().write(ok));
  ASSERT_TRUE(del);
  EXPECT_EQ(del->result_int(), 400);
  // A write without a key, or with a key of another form, is refused before anything is read.
  for (const std::string& key : {std::string(), std::string(63, 'a'), std::string(64, 'A'), newKey() + "0"}) {
    // Four keys that must fail: none, 63 digits, 64 in upper case and 65. The accepted form is
    // what newKey makes, 64 lower-case hex digits.
    Headers h = code(kPrivate);
    if (!key.empty()) h.emplace_back("X-Board-Key", key);
    auto res = c.Post("/v1/entries", h, json{{"name", ok}, {"score", 3}}.dump());
    ASSERT_TRUE(res);
    EXPECT_EQ(res->result_int(), 400) << key;
  }
  // Read after all the refusals, so a single body that was stored in spite of its 400 would show
  // here.
  EXPECT_TRUE(listing(board_)["entries"].empty());
  // The longest name the game makes is accepted.
  EXPECT_EQ(add(board_, entryName("Fourteen+chars", 1, "Fourteen+chars"), 1), 200);
}

TEST_F(Service, RefusesBodiesItCannotBoundBeforeReadingThem) {
  const std::string auth = std::string("X-Board-Code: ") + kPrivate + "\r\n";
  // Left without the blank line that ends the headers, so each case can add its own header lines
  // and then close them.
  const std::string post = "POST /v1/entries HTTP/1.1\r\nHost: t\r\n" + auth;
  // A complete, valid request for the listing. It follows each refused one on the same connection,
  // so a server that lost track of where a body ends would answer it with a 200.
  const std::string smuggled =
      "GET /v1/entries HTTP/1.1\r\nHost: t\r\nX-Board-Code: " + std::string(kPublic) + "\r\n\r\n";
  struct Case {
    std::string what, request;
    int status;
  };
  const std::vector<Case> cases = {
      {"chunked", post + "Transfer-Encoding: chunked\r\n\r\n", 411},
      {"gzip", post + "Content-Encoding: gzip\r\nContent-Length: 20\r\n\r\n", 415},
      {"brotli", post + "Content-Encoding: br\r\nContent-Length: 20\r\n\r\n", 415},
      {"no length", post + "\r\n", 411},
      {"too large", post + "Content-Length: 1000000\r\n\r\n", 413},
      {"two lengths", post + "Content-Length: 5\r\nContent-Length: 9\r\n\r\n", 400},
      {"odd length", post + "Content-Length: -1\r\n\r\n", 400},
      {"bad code, body unread", "POST /v1/entries HTTP/1.1\r\nHost: t\r\nContent-Length: 30\r\n\r\n", 401},
      {"ranged", "GET /v1/entries HTTP/1.1\r\nHost: t\r\nRange: bytes=0-3\r\n" + auth + "\r\n", 416},
      {"get with body", "GET /v1/entries HTTP/1.1\r\nHost: t\r\nContent-Length: 60\r\n" + auth + "\r\n", 400},
  };
  for (const auto& k : cases) {
    // The second part goes out 50 ms after the first, when the server has normally refused
    // already; the bytes still must not earn an answer.
    std::string answer = rawExchange(board_.port(), k.request, smuggled);
    EXPECT_EQ(statusOf(answer), k.status) << k.what << ": " << answer;
    // One answer, then the connection ends: what followed was never taken for a request.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << k.what;
    EXPECT_NE(answer.find("\"error\""), std::string::npos) << k.what;
  }
  EXPECT_TRUE(listing(board_)["entries"].empty());

  // After a refusal on another connection, a sound connection still carries request after request.
  std::string get = "GET /v1/entries HTTP/1.1\r\nHost: t\r\nX-Board-Code: " + std::string(kPublic) + "\r\n";
  // The first request leaves the connection open, as HTTP/1.1 does by default. The second asks for
  // it to be closed, so the read ends at once instead of after two seconds of silence.
  std::string answer = rawExchange(board_.port(), get + "\r\n", get + "Connection: close\r\n\r\n");
  EXPECT_EQ(statusOf(answer), 200);
  // The search starts at 1 to pass over the first answer's status line, so a hit is a second 200
  // on the same connection.
  EXPECT_NE(answer.find("HTTP/1.1 200", 1), std::string::npos) << answer;
}

TEST_F(Service, HidesStorageFailuresFromCallers) {
  // The reason holds a path with the word the bodies are searched for below, so an answer that
  // passed the store's message on would be caught.
  LiveBoard broken(testOptions(), std::make_unique<BrokenStore>("/secret/path is locked"));
  auto c = broken.client();
  // This store can register nothing, so the key stays unregistered; the writes still have to get
  // as far as the store and fail there.
  Headers write = {{"X-Board-Code", kPrivate}, {"X-Board-Key", newKey()}};
  auto get = c.Get("/v1/entries", code(kPublic));
  auto post = c.Post("/v1/entries", write, json{{"name", entryName("A")}, {"score", 1}}.dump());
  auto del = c.Delete("/v1/entries/" + entryName("A"), write);
  // Pointers, because a braced list of the optionals themselves would copy each reply.
  for (auto* res : {&get, &post, &del}) {
    ASSERT_TRUE(*res);
    EXPECT_GE((*res)->result_int(), 500);
    EXPECT_EQ((*res)->body().find("secret"), std::string::npos) << (*res)->body();
  }
}

TEST(ServiceLimits, RefusesTooManyRequestsFromOneAddress) {
  TempDir dir;
  auto options = testOptions();
  options.ratePerSecond = 0.5;
  // A burst of 3 lets three requests through, and at 0.5 a second the next is earned only after
  // two seconds, so the fourth and fifth are refused. Each request opens its own connection, so
  // the count has to be kept by address.
  options.rateBurst = 3;
  LiveBoard b(options, board::openStore("sqlite:" + dir.file("board.db")));
  auto c = b.client();
  std::vector<int> statuses;
  for (int i = 0; i < 5; ++i) {
    auto res = c.Get("/v1/entries", code(kPublic));
    statuses.push_back(res ? res->result_int() : 0);
  }
  EXPECT_EQ(statuses, (std::vector<int>{200, 200, 200, 429, 429}));
}

TEST(ServiceStart, RefusesSettingsThatCannotBeServedSafely) {
  TempDir dir;
  // The server takes ownership of its store, so each attempt needs a new one.
  auto store = [&] { return board::openStore("sqlite:" + dir.file("board.db")); };
  auto o = testOptions();
  o.host = "0.0.0.0";
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);  // plain HTTP off loopback
  // Each attempt starts from sound options again, so one setting at a time is the cause of the
  // refusal.
  o = testOptions();
  o.privateCode = o.publicCode;
  // With one code for both, everyone who may read the listing could also write. The constructor
  // refuses it, before anything is bound to a port.
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);
  o = testOptions();
  o.publicCode = "";
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);
  o = testOptions();
  o.certFile = dir.file("missing.pem");
  o.keyFile = dir.file("missing.key");
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);
  // A bad storage address fails when the store is opened, before a server exists to take it.
  EXPECT_THROW(board::openStore("mysql://x"), board::StoreError);
  EXPECT_THROW(board::openStore("redis://127.0.0.1:notaport"), board::StoreError);
}

TEST(ServiceStart, RefusesARedisThatCanLoseAcknowledgedWritesUnlessTold) {
  TempDir dir;
  // The false starts this Redis without its append-only file.
  Redis volatileRedis(dir, false);
  if (!volatileRedis.running()) GTEST_SKIP() << "redis-server is not installed";
  try {
    board::openStore(volatileRedis.spec());
    ADD_FAILURE() << "a Redis without an append-only file was taken";
  } catch (const board::StoreError& e) {
    // The message has to name the setting, so that whoever starts the server knows what to change.
    EXPECT_NE(std::string(e.what()).find("appendonly"), std::string::npos) << e.what();
  }
  volatileRedis.cli("CONFIG SET appendonly yes");
  // The file is now on, but with this policy Redis leaves flushing to the operating system, so an
  // acknowledged write can still be lost and the store is refused.
  volatileRedis.cli("CONFIG SET appendfsync no");
  EXPECT_THROW(board::openStore(volatileRedis.spec()), board::StoreError);
  board::StoreOptions risky;
  // The caller accepts the risk in so many words, and the same Redis that was just refused is
  // taken.
  risky.redisMayLoseWrites = true;
  EXPECT_NO_THROW(board::openStore(volatileRedis.spec(), risky));
  volatileRedis.cli("CONFIG SET appendfsync everysec");
  EXPECT_NO_THROW(board::openStore(volatileRedis.spec()));
}

// One listing over TLS; the status, or 0 when the handshake or the exchange failed.
int tlsListing(int port, const std::string& caFile, bool oldProtocolsOnly) {
  namespace asio = boost::asio;
  namespace ssl = asio::ssl;
  try {
    ssl::context ctx(ssl::context::tls_client);
    // Without this the context trusts no authority at all, since the system's own are never
    // loaded, and every certificate fails verification.
    if (!caFile.empty()) ctx.load_verify_file(caFile);
    ctx.set_verify_mode(ssl::verify_peer);
    // Both ends of the range lie below TLS 1.2, so the client has nothing to offer that the server
    // accepts.
    if (oldProtocolsOnly) {
      SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_VERSION);
      SSL_CTX_set_max_proto_version(ctx.native_handle(), TLS1_1_VERSION);
    }
    asio::io_context io;
    boost::beast::ssl_stream<asio::ip::tcp::socket> stream(io, ctx);
    // A valid chain is not enough: the certificate must also be made out to the address being
    // called.
    stream.set_verify_callback(ssl::host_name_verification("127.0.0.1"));
    stream.next_layer().connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    setReceiveTimeout(stream.next_layer().native_handle(), 5);
    stream.handshake(ssl::stream_base::client);
    http::request<http::empty_body> req{http::verb::get, "/v1/entries", 11};
    req.set(http::field::host, "127.0.0.1");
    req.set("X-Board-Code", kPublic);
    http::write(stream, req);
    boost::beast::flat_buffer buffer;
    Reply reply;
    http::read(stream, buffer, reply);
    return reply.result_int();
  } catch (const std::exception&) {
    // A refused handshake, a failed check and a lost connection all end here and cannot be told
    // apart by the caller.
    return 0;
  }
}

TEST(ServiceTls, ServesTls12AndUpToAVerifyingClient) {
  TempDir dir;
  TestCa ca = makeTestCa(dir);
  ASSERT_TRUE(ca.ok) << "openssl could not make the test certificates";
  auto o = testOptions();
  o.certFile = ca.serverCert;
  o.keyFile = ca.serverKey;
  LiveBoard b(o, board::openStore("sqlite:" + dir.file("board.db")));

  // Runs first on purpose: it shows that the server and its certificates work, so the zeros after
  // it mean a refused handshake and not a dead port.
  EXPECT_EQ(tlsListing(b.port(), ca.caCert, false), 200);
  EXPECT_EQ(tlsListing(b.port(), ca.caCert, true), 0);  // TLS 1.0 and 1.1 are refused
  EXPECT_EQ(tlsListing(b.port(), "", false), 0);        // a client that does not trust it stops
  // Plain HTTP to the TLS port gets nothing.
  EXPECT_FALSE(b.client().Get("/v1/entries", code(kPublic)));
}

TEST(SqliteStore, KeepsEntriesKeysAndTheirOrderAcrossRestarts) {
  TempDir dir;
  const long long now = 1'800'000'000;
  // One writer with a fixed time serves both openings of the store, so the key stays at age zero
  // until a later time is passed to list.
  board::Writer w{board::keys::hashOf(newKey()), "192.0.2.1", now};
  // Calls the store without the server in front, so the player id has to be taken from the name
  // here. All titles belong to player 3, and so to the one key.
  auto put = [&](board::Store& s, const std::string& title, long long score) {
    return s.add(w, entryName(title, 3), std::string(leaderboard::rules::playerIdOf(entryName(title, 3))),
                 score);
  };
  {
    // Lives only inside this block, so the file is closed before it is opened again below; that is
    // the restart.
    auto s = board::openStore("sqlite:" + dir.file("board.db"));
    ASSERT_EQ(s->registerKey(w), board::KeyState::New);
    EXPECT_EQ(put(*s, "First", 4), board::Outcome::Done);
    EXPECT_EQ(put(*s, "Second", 4), board::Outcome::Done);
    EXPECT_EQ(put(*s, "Third", 8), board::Outcome::Done);
  }
  auto s = board::openStore("sqlite:" + dir.file("board.db"));
  // Known instead of New: the key survived the restart.
  EXPECT_EQ(s->registerKey(w), board::KeyState::Known);
  EXPECT_EQ(put(*s, "Fourth", 4), board::Outcome::Done);
  auto list = s->list(3, now).established;
  ASSERT_EQ(list.size(), 0u);  // a new key's entries are young for a day
  list = s->list(3, now).young;
  // Four entries stand at 4, 4, 8 and 4 and the limit is three. Third leads with 8, First and
  // Second follow in the order they came, and Fourth, tied but written after the restart, is the
  // one cut. Ties therefore keep their order across restarts.
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, entryName("Third", 3));
  EXPECT_EQ(list[1].name, entryName("First", 3));
  EXPECT_EQ(list[2].name, entryName("Second", 3));
  // At exactly this age the key is no longer young, so the boundary belongs to the established
  // side.
  EXPECT_EQ(s->list(10, now + board::plausible::kYoungSeconds).established.size(), 4u);
}

}  // namespace

namespace {

// Sends a single registration request and does no work for it, unlike registerKey, which answers
// the challenge by itself. The status is 0 when no answer came.
std::pair<int, json> postKey(int port, const std::string& key, const std::string& body) {
  Headers h = {{"X-Board-Code", kPrivate}, {"X-Board-Key", key}};
  auto res = Client(port).Post("/v1/keys", h, body);
  if (!res) return {0, json()};
  return {res->result_int(), json::parse(res->body(), nullptr, false)};
}

// Tries 0, 1, 2 and so on until one meets the work. The result is bound to both the challenge and
// the key.
std::string nonceFor(const std::string& challenge, const std::string& key, int bits) {
  long long nonce = 0;
  while (!board::keys::meetsWork(challenge, key, std::to_string(nonce), bits)) ++nonce;
  return std::to_string(nonce);
}

TEST(ServiceKeys, ANewKeyComesWithItsProofOfWorkWithinItsAddresssBudget) {
  TempDir dir;
  auto o = testOptions();
  o.proofBits = 8;
  o.newKeysPerHour = 2;
  LiveBoard b(o, board::openStore("sqlite:" + dir.file("board.db")));
  const std::string key = newKey();
  // An empty object is how a client asks for its challenge; the 403 carries it together with the
  // number of bits.
  auto [status, asked] = postKey(b.port(), key, "{}");
  ASSERT_EQ(status, 403);
  ASSERT_TRUE(asked.contains("challenge")) << asked;
  EXPECT_EQ(asked["bits"], 8);
  const std::string challenge = asked["challenge"];
  // A nonce that misses the work, or work for another key or a made-up challenge, is asked again.
  std::string wrongNonce = "0";
  while (board::keys::meetsWork(challenge, key, wrongNonce, 8)) wrongNonce += "0";
  // The wrong nonce was lengthened until it missed, since a plain "0" could meet the work by luck.
  // The third proof is sound work on a challenge the server never gave, so the server has to
  // recognise its own.
  for (const json& bad : {json{{"challenge", challenge}, {"nonce", wrongNonce}},
                          json{{"challenge", challenge}, {"nonce", nonceFor(challenge, newKey(), 8)}},
                          json{{"challenge", "1-abc"}, {"nonce", nonceFor("1-abc", key, 8)}}}) {
    EXPECT_EQ(postKey(b.port(), key, bad.dump()).first, 403) << bad;
  }
  // An unknown member makes the body malformed, which is a 400 and not another request for work.
  EXPECT_EQ(postKey(b.port(), key, R"({"challenge":"x","nonce":"1","more":2})").first, 400);
  json proof = {{"challenge", challenge}, {"nonce", nonceFor(challenge, key, 8)}};
  // The challenge is still good after the failed attempts, so a client may try again with it.
  EXPECT_EQ(postKey(b.port(), key, proof.dump()).first, 200);
  EXPECT_EQ(postKey(b.port(), key, "{}").first, 200);  // known: no work asked
  EXPECT_EQ(registerKey(b.port(), newKey()), 200);
  auto third = registerKey(b.port(), newKey());
  // The first key and the one before this make two, the whole budget. The refused proofs above did
  // not count, or the second key would already have been turned away.
  EXPECT_EQ(third, 429) << "the address's budget of two new keys an hour";
  EXPECT_EQ(postKey(b.port(), key, "{}").first, 200);  // known keys never count against it

  // A banned key is told so, and registering it again changes nothing.
  auto store = board::openStore("sqlite:" + dir.file("board.db"));
  // Banned through a second store on the same file, while the server runs.
  store->ban(board::keys::hashOf(key), board::Writer{"", "operator", 0});
  EXPECT_EQ(postKey(b.port(), key, "{}").first, 403);
}

TEST(ServiceFigures, TellHealthAndCountRequestsAndRefusals) {
  TempDir dir;
  auto o = testOptions();
  // Port 0 lets the system pick a free one, which figuresPort() then reports; it also lets the
  // second board below start beside this one.
  o.figuresPort = 0;
  LiveBoard b(o, board::openStore("sqlite:" + dir.file("board.db")));
  ASSERT_GT(b.figuresPort(), 0);
  // Registers a key and adds an entry. With the key registered next, that makes the two
  // registrations expected in the figures.
  ASSERT_EQ(b.add(entryName("Counted"), 3), 200);
  const std::string other = newKey();
  ASSERT_EQ(registerKey(b.port(), other), 200);
  ASSERT_EQ(writeWith(b, other, "DELETE", entryName("Counted")).first, 403);
  ASSERT_EQ(b.client().Get("/v1/entries", code(kPublic))->result_int(), 200);
  // Sent without any code: the health check is open to whoever can reach this port.
  auto health = exchange(b.figuresPort(), http::verb::get, "/healthz", {});
  ASSERT_TRUE(health);
  EXPECT_EQ(health->result_int(), 200);
  auto figures = exchange(b.figuresPort(), http::verb::get, "/metrics", {});
  ASSERT_TRUE(figures);
  EXPECT_EQ(figures->result_int(), 200);
  const std::string text = figures->body();
  // Each count follows from the calls above: one add, one refused delete, one listing and two
  // keys. The line for open connections is matched only up to its value, which depends on the
  // moment.
  for (const char* line : {"ovrelund_board_requests_total{route=\"add\",status=\"200\"} 1",
                           "ovrelund_board_requests_total{route=\"delete\",status=\"403\"} 1",
                           "ovrelund_board_requests_total{route=\"list\",status=\"200\"} 1",
                           "ovrelund_board_refusals_total{reason=\"not_yours\"} 1",
                           "ovrelund_board_request_seconds_bucket{route=\"add\",le=\"+Inf\"} 1",
                           "ovrelund_board_keys_registered_total 2", "ovrelund_board_open_connections "}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  // The figures are not the board: nothing of it is served there.
  EXPECT_EQ(exchange(b.figuresPort(), http::verb::get, "/v1/entries", code(kPublic))->result_int(), 404);

  LiveBoard broken(o, std::make_unique<BrokenStore>("down"));
  auto down = exchange(broken.figuresPort(), http::verb::get, "/healthz", {});
  ASSERT_TRUE(down);
  // The server itself is up and answers; the 503 tells that its store is not.
  EXPECT_EQ(down->result_int(), 503);
}

TEST(ServiceTls, HandshakesPastTheirLimitWaitTheirTurnWithinTheirDeadline) {
  TempDir dir;
  TestCa ca = makeTestCa(dir);
  ASSERT_TRUE(ca.ok) << "openssl could not make the test certificates";
  auto o = testOptions();
  o.certFile = ca.serverCert;
  o.keyFile = ca.serverKey;
  o.maxHandshakes = 3;
  o.requestTimeout = std::chrono::milliseconds(1500);
  LiveBoard b(o, board::openStore("sqlite:" + dir.file("board.db")));
  // Three connections that never say hello take every handshake; a fourth client waits for one
  // of them to reach its deadline, then is served.
  std::vector<int> silent;
  // Each connects over TCP and sends nothing, so its handshake starts and cannot finish.
  for (int i = 0; i < 3; ++i) silent.push_back(connectRaw(b.port()));
  // Gives the server time to take up all three, or the fourth client could get a place before one
  // of them.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(tlsListing(b.port(), ca.caCert, false), 200);
  auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  // The silent ones started about 100 ms before the clock did, so the first place frees after
  // roughly 1,400 of their 1,500 ms. Asking for 1,000 leaves slack and still rules out a fourth
  // handshake at the same time.
  EXPECT_GE(waited.count(), 1000) << "a fourth handshake ran beside the three";
  for (int fd : silent) close(fd);
  // With the slots free again a client is served at once.
  t0 = std::chrono::steady_clock::now();
  // The limit of 1,000 ms lies below the 1,500 ms deadline, so a place that was not given back
  // would show as a longer wait.
  EXPECT_EQ(tlsListing(b.port(), ca.caCert, false), 200);
  EXPECT_LT(
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count(),
      1000);
}

}  // namespace
