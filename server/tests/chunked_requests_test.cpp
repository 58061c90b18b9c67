// A chunked request is refused whatever its method: 411 and the connection closed, also where
// no body is expected, so a GET's chunked "body" can never hide a second request.
#include <gtest/gtest.h>

#include "server/store.h"
#include "server/tests/live_board.h"

using namespace boardtest;

TEST(ChunkedRequests, AreRefusedWith411AndCloseForEveryMethod) {
  TempDir dir;
  LiveBoard board(testOptions(), board::openStore("sqlite:" + dir.file("board.db")));
  const std::string read = std::string("X-Board-Code: ") + kPublic + "\r\n";
  const std::string write = std::string("X-Board-Code: ") + kPrivate + "\r\n";
  const std::string smuggled = "GET /v1/entries HTTP/1.1\r\nHost: t\r\n" + read + "\r\n";
  struct Case {
    const char* what;
    std::string request;
  } cases[] = {
      {"a listing",
       "GET /v1/entries HTTP/1.1\r\nHost: t\r\n" + read + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
      {"a deletion", "DELETE /v1/entries/Some+App HTTP/1.1\r\nHost: t\r\n" + write +
                         "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string answer = rawExchange(board.port(), c.request, smuggled);
    EXPECT_EQ(statusOf(answer), 411) << answer;
    EXPECT_NE(answer.find("Connection: close"), std::string::npos) << answer;
    EXPECT_EQ(answersIn(answer), 1u) << "what followed was taken for a request";
  }
}
