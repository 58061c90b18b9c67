// Web pages calling the board from a browser: only the origins it was told to allow.
#include <gtest/gtest.h>

#include "server/tests/live_board.h"

using namespace boardtest;

namespace {

constexpr const char* kPage = "http://127.0.0.1:8080";
constexpr const char* kForeign = "http://evil.example:8080";

class Cors : public ::testing::Test {
 protected:
  // Runs while board_ is being initialized, so it is static and uses no member of the half-built
  // fixture.
  static board::Options options() {
    auto o = testOptions();
    o.allowedOrigins = {kPage, "https://ovrelund.example"};
    return o;
  }
  // Must stay above board_: members are built in order and destroyed in reverse, so the directory
  // exists before the database is opened and outlives the server using it.
  TempDir dir_;
  LiveBoard board_{options(), board::openStore("sqlite:" + dir_.file("board.db"))};
};

TEST_F(Cors, AnswersThePreflightOfAnAllowedPageOnly) {
  Headers preflight = {{"Origin", kPage},
                       {"Access-Control-Request-Method", "POST"},
                       {"Access-Control-Request-Headers", "x-board-code, content-type"}};
  auto ok = exchange(board_.port(), http::verb::options, "/v1/entries", preflight);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->result_int(), 204);
  EXPECT_EQ(ok->at(http::field::access_control_allow_origin), kPage);
  EXPECT_EQ(ok->at(http::field::access_control_allow_methods), "GET, POST, DELETE");
  // The answer is the board's own full list, not an echo: the page asked for two headers and is
  // told three.
  EXPECT_EQ(ok->at(http::field::access_control_allow_headers), "X-Board-Code, X-Board-Key, Content-Type");
  EXPECT_EQ(ok->at(http::field::access_control_max_age), "600");
  EXPECT_EQ(ok->at(http::field::vary), "Origin");
  // at() looks at the first field of that name only, so the count is what shows that Vary was not
  // sent twice.
  EXPECT_EQ(ok->count(http::field::vary), 1u);

  // The match is on the whole origin: another host, another port, or just a trailing slash is
  // enough to be refused. "null" is what browsers send for a page without an origin of its own.
  for (const char* origin : {kForeign, "http://127.0.0.1:8081", "http://127.0.0.1:8080/", "null"}) {
    auto refused = exchange(board_.port(), http::verb::options, "/v1/entries/Some",
                            {{"Origin", origin}, {"Access-Control-Request-Method", "DELETE"}});
    ASSERT_TRUE(refused) << origin;
    EXPECT_EQ(refused->result_int(), 403) << origin;
    EXPECT_EQ(refused->body(), R"({"error":"origin not allowed"})");
    EXPECT_EQ(refused->count(http::field::access_control_allow_origin), 0u);
  }
  // Without an Origin an OPTIONS is just another method.
  auto plain = exchange(board_.port(), http::verb::options, "/v1/entries", {});
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->result_int(), 405);
}

TEST_F(Cors, LetsAnAllowedPageReadAndWriteAndRefusesAForeignOneBeforeAnythingElse) {
  auto c = board_.client();
  const std::string mine = entryName("Mine");
  // The foreign requests below reuse this valid key, so their 403 can only come from the Origin.
  const std::string key = board_.installs().keyFor(mine);
  auto write = c.Post("/v1/entries", {{"X-Board-Code", kPrivate}, {"X-Board-Key", key}, {"Origin", kPage}},
                      nlohmann::json{{"name", mine}, {"score", 4}}.dump());
  ASSERT_TRUE(write);
  EXPECT_EQ(write->result_int(), 200);
  EXPECT_EQ(write->at(http::field::access_control_allow_origin), kPage);
  auto read = c.Get("/v1/entries", {{"X-Board-Code", kPublic}, {"Origin", kPage}});
  ASSERT_TRUE(read);
  EXPECT_EQ(read->result_int(), 200);
  EXPECT_EQ(read->at(http::field::access_control_allow_origin), kPage);
  EXPECT_NE(read->body().find("Mine"), std::string::npos);
  bool variesByOrigin = false;
  // Looks through all fields because Vary may stand on several lines; |= keeps a match once found.
  for (const auto& f : *read) variesByOrigin |= f.name() == http::field::vary && f.value() == "Origin";
  EXPECT_TRUE(variesByOrigin);

  // A foreign page with the right code writes nothing, and learns nothing about the code.
  auto foreign =
      c.Post("/v1/entries", {{"X-Board-Code", kPrivate}, {"X-Board-Key", key}, {"Origin", kForeign}},
             nlohmann::json{{"name", entryName("Evil")}, {"score", 9}}.dump());
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->result_int(), 403);
  EXPECT_EQ(foreign->body(), R"({"error":"origin not allowed"})");
  // A wrong code gives 401 elsewhere; 403 here shows that the Origin is judged first, so a foreign
  // page gets the same answer for a right and a wrong code.
  auto wrongCode = c.Delete("/v1/entries/" + mine, {{"X-Board-Code", "wrong"}, {"Origin", kForeign}});
  ASSERT_TRUE(wrongCode);
  EXPECT_EQ(wrongCode->result_int(), 403);
  EXPECT_EQ(c.Delete("/v1/entries/" + mine,
                     {{"X-Board-Code", kPrivate}, {"X-Board-Key", key}, {"Origin", kForeign}})
                ->result_int(),
            403);

  // No Origin: as always, and no CORS lines.
  auto listed = c.Get("/v1/entries", {{"X-Board-Code", kPublic}});
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->count(http::field::access_control_allow_origin), 0u);
  // Mine being listed shows that the foreign deletion with the right code and key removed nothing.
  EXPECT_NE(listed->body().find("Mine"), std::string::npos);
  EXPECT_EQ(listed->body().find("Evil"), std::string::npos);
}

TEST(CorsStart, RefusesAnOriginThatIsNotSchemeHostAndPort) {
  TempDir dir;
  // In turn: no scheme, a path after the host, a scheme other than http or https, no host, and a
  // wildcard. Each must stop the server from being constructed, rather than leave an origin in the
  // list that no page could match.
  for (const char* bad : {"127.0.0.1:8080", "http://x/path", "ftp://x", "http://", "*"}) {
    auto o = testOptions();
    o.allowedOrigins = {bad};
    EXPECT_THROW(board::BoardServer(o, board::openStore("sqlite:" + dir.file("b.db"))), std::runtime_error)
        << bad;
  }
}

}  // namespace
