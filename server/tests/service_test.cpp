// The service over loopback: access, input checks, the board's rules on both stores, framing
// refusals, rate limiting and start-up refusals.
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>

#include "platform/services/leaderboard_rules.h"
#include "server/tests/live_board.h"

using namespace boardtest;
using nlohmann::json;

namespace {

Headers code(const std::string& c) {
  return {{"X-Board-Code", c}};
}

json listing(LiveBoard& b) {
  auto c = b.client();
  auto res = c.Get("/v1/entries", code(kPublic));
  if (!res || res->result_int() != 200) {
    ADD_FAILURE() << "listing failed: "
                  << (res ? std::to_string(res->result_int()) + " " + res->body() : "no answer");
    return json();
  }
  return json::parse(res->body());
}

int add(LiveBoard& b, const std::string& name, long long score, const std::string& with = kPrivate) {
  auto c = b.client();
  auto res =
      c.Post("/v1/entries", code(with), json{{"name", name}, {"score", score}}.dump(), "application/json");
  return res ? res->result_int() : 0;
}

std::vector<std::pair<std::string, long long>> order(LiveBoard& b) {
  std::vector<std::pair<std::string, long long>> out;
  json all = listing(b);
  for (const auto& e : all["entries"]) out.emplace_back(e["name"], e["score"]);
  return out;
}

// Each storage kind behind the same server.
class BoardOnStore : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "redis") {
      redis_ = std::make_unique<Redis>(dir_);
      if (!redis_->running()) GTEST_SKIP() << "redis-server is not installed";
      store_ = "redis://127.0.0.1:" + std::to_string(redis_->port());
    } else {
      store_ = "sqlite:" + dir_.file("board.db");
    }
    board_ = std::make_unique<LiveBoard>(testOptions(), board::openStore(store_));
  }
  TempDir dir_;
  std::unique_ptr<Redis> redis_;
  std::string store_;
  std::unique_ptr<LiveBoard> board_;
};

TEST_P(BoardOnStore, OrdersBestFirstAndEarlierAmongEqualsWithOneEntryPerName) {
  auto& b = *board_;
  EXPECT_EQ(add(b, "Alpha+App", 5), 200);
  EXPECT_EQ(add(b, "Beta", 7), 200);
  EXPECT_EQ(add(b, "Gamma", 5), 200);
  EXPECT_EQ(add(b, "Alpha+App", 5), 200);  // unchanged score keeps its place ahead of Gamma
  using V = std::vector<std::pair<std::string, long long>>;
  EXPECT_EQ(order(b), (V{{"Beta", 7}, {"Alpha+App", 5}, {"Gamma", 5}}));

  EXPECT_EQ(add(b, "Gamma", 9), 200);      // upsert, not a second entry
  EXPECT_EQ(add(b, "Alpha+App", 9), 200);  // reached 9 after Gamma did
  EXPECT_EQ(add(b, "Beta", 0), 200);       // a score may also go down
  EXPECT_EQ(order(b), (V{{"Gamma", 9}, {"Alpha+App", 9}, {"Beta", 0}}));

  auto c = b.client();
  auto del = c.Delete("/v1/entries/Alpha+App", code(kPrivate));
  ASSERT_TRUE(del);
  EXPECT_EQ(del->result_int(), 200);
  EXPECT_EQ(json::parse(del->body())["removed"], true);
  del = c.Delete("/v1/entries/Alpha+App", code(kPrivate));
  ASSERT_TRUE(del);
  EXPECT_EQ(json::parse(del->body())["removed"], false);
  EXPECT_EQ(order(b), (V{{"Gamma", 9}, {"Beta", 0}}));

  // The largest score passes through unchanged.
  EXPECT_EQ(add(b, "Top", leaderboard::rules::kMaxScore), 200);
  auto top = order(b);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top.front(), (std::pair<std::string, long long>{"Top", leaderboard::rules::kMaxScore}));
}

INSTANTIATE_TEST_SUITE_P(Stores, BoardOnStore, ::testing::Values("sqlite", "redis"));

class Service : public ::testing::Test {
 protected:
  TempDir dir_;
  LiveBoard board_{testOptions(), board::openStore("sqlite:" + dir_.file("board.db"))};
};

TEST_F(Service, ChecksTheCodeOnEveryRequest) {
  struct Case {
    std::string method, path, code;
    int status;
  };
  const std::vector<Case> cases = {
      {"GET", "/v1/entries", "", 401},
      {"GET", "/v1/entries", "guess", 401},
      {"GET", "/v1/entries", std::string(kPublic) + "x", 401},
      {"GET", "/v1/entries", kPublic, 200},
      {"GET", "/v1/entries", kPrivate, 200},
      {"POST", "/v1/entries", "", 401},
      {"POST", "/v1/entries", kPublic, 403},
      {"POST", "/v1/entries", kPrivate, 200},
      {"DELETE", "/v1/entries/Some", "", 401},
      {"DELETE", "/v1/entries/Some", kPublic, 403},
      {"DELETE", "/v1/entries/Some", kPrivate, 200},
  };
  auto c = board_.client();
  for (const auto& k : cases) {
    Headers h;
    if (!k.code.empty()) h = code(k.code);
    auto res = k.method == "GET"    ? c.Get(k.path, h)
               : k.method == "POST" ? c.Post(k.path, h, R"({"name":"Some","score":3})", "application/json")
                                    : c.Delete(k.path, h);
    ASSERT_TRUE(res) << k.method << " " << k.code;
    EXPECT_EQ(res->result_int(), k.status) << k.method << " with '" << k.code << "'";
    EXPECT_EQ(res->body().find(kPrivate), std::string::npos);
  }
}

TEST_F(Service, RefusesBadEntriesAndStoresNothing) {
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
  };
  auto c = board_.client();
  for (const auto& body : bodies) {
    auto res = c.Post("/v1/entries", code(kPrivate), body, "application/json");
    ASSERT_TRUE(res) << body;
    EXPECT_EQ(res->result_int(), 400) << body;
    EXPECT_TRUE(json::parse(res->body()).contains("error")) << body;
  }
  auto del = c.Delete("/v1/entries/bad%20name", code(kPrivate));
  ASSERT_TRUE(del);
  EXPECT_EQ(del->result_int(), 400);
  EXPECT_TRUE(listing(board_)["entries"].empty());
  // The longest valid name is accepted.
  EXPECT_EQ(add(board_, std::string(64, 'Q'), 1), 200);
}

TEST_F(Service, RefusesBodiesItCannotBoundBeforeReadingThem) {
  const std::string auth = std::string("X-Board-Code: ") + kPrivate + "\r\n";
  const std::string post = "POST /v1/entries HTTP/1.1\r\nHost: t\r\n" + auth;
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
    std::string answer = rawExchange(board_.port(), k.request, smuggled);
    EXPECT_EQ(statusOf(answer), k.status) << k.what << ": " << answer;
    // One answer, then the connection ends: what followed was never taken for a request.
    EXPECT_EQ(answer.find("HTTP/1.1", 1), std::string::npos) << k.what;
    EXPECT_NE(answer.find("\"error\""), std::string::npos) << k.what;
  }
  EXPECT_TRUE(listing(board_)["entries"].empty());

  // After a refusal on another connection, a sound connection still carries request after request.
  std::string get = "GET /v1/entries HTTP/1.1\r\nHost: t\r\nX-Board-Code: " + std::string(kPublic) + "\r\n";
  std::string answer = rawExchange(board_.port(), get + "\r\n", get + "Connection: close\r\n\r\n");
  EXPECT_EQ(statusOf(answer), 200);
  EXPECT_NE(answer.find("HTTP/1.1 200", 1), std::string::npos) << answer;
}

TEST_F(Service, HidesStorageFailuresFromCallers) {
  struct Broken : board::Store {
    void upsert(const std::string&, long long) override { throw board::StoreError("/secret/path is locked"); }
    bool remove(const std::string&) override { throw std::logic_error("/secret/path"); }
    std::vector<board::Entry> list(std::size_t) override { throw board::StoreError("/secret/path"); }
  };
  LiveBoard broken(testOptions(), std::make_unique<Broken>());
  auto c = broken.client();
  auto get = c.Get("/v1/entries", code(kPublic));
  auto post = c.Post("/v1/entries", code(kPrivate), R"({"name":"A","score":1})", "application/json");
  auto del = c.Delete("/v1/entries/A", code(kPrivate));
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
  auto store = [&] { return board::openStore("sqlite:" + dir.file("board.db")); };
  auto o = testOptions();
  o.host = "0.0.0.0";
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);  // plain HTTP off loopback
  o = testOptions();
  o.privateCode = o.publicCode;
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);
  o = testOptions();
  o.publicCode = "";
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);
  o = testOptions();
  o.certFile = dir.file("missing.pem");
  o.keyFile = dir.file("missing.key");
  EXPECT_THROW(board::BoardServer(o, store()), std::runtime_error);
  EXPECT_THROW(board::openStore("mysql://x"), board::StoreError);
  EXPECT_THROW(board::openStore("redis://127.0.0.1:notaport"), board::StoreError);
}

// One listing over TLS; the status, or 0 when the handshake or the exchange failed.
int tlsListing(int port, const std::string& caFile, bool oldProtocolsOnly) {
  namespace asio = boost::asio;
  namespace ssl = asio::ssl;
  try {
    ssl::context ctx(ssl::context::tls_client);
    if (!caFile.empty()) ctx.load_verify_file(caFile);
    ctx.set_verify_mode(ssl::verify_peer);
    if (oldProtocolsOnly) {
      SSL_CTX_set_min_proto_version(ctx.native_handle(), TLS1_VERSION);
      SSL_CTX_set_max_proto_version(ctx.native_handle(), TLS1_1_VERSION);
    }
    asio::io_context io;
    boost::beast::ssl_stream<asio::ip::tcp::socket> stream(io, ctx);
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

  EXPECT_EQ(tlsListing(b.port(), ca.caCert, false), 200);
  EXPECT_EQ(tlsListing(b.port(), ca.caCert, true), 0);  // TLS 1.0 and 1.1 are refused
  EXPECT_EQ(tlsListing(b.port(), "", false), 0);        // a client that does not trust it stops
  // Plain HTTP to the TLS port gets nothing.
  EXPECT_FALSE(b.client().Get("/v1/entries", code(kPublic)));
}

TEST(SqliteStore, KeepsEntriesAndTheirOrderAcrossRestarts) {
  TempDir dir;
  {
    auto s = board::openStore("sqlite:" + dir.file("board.db"));
    s->upsert("First", 4);
    s->upsert("Second", 4);
    s->upsert("Third", 8);
  }
  auto s = board::openStore("sqlite:" + dir.file("board.db"));
  s->upsert("Fourth", 4);
  auto list = s->list(3);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].name, "Third");
  EXPECT_EQ(list[1].name, "First");
  EXPECT_EQ(list[2].name, "Second");
}

}  // namespace
