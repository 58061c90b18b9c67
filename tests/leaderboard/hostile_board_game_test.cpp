// A brand-new game whose board is hostile: both start-up fetches meet an endless answer, and the
// game must still reach its title screen and the new studio, with its memory barely moved and
// the board's failure only in the debug log.
#include "leaderboard/hostile_server.h"
#include "platform/leaderboard.h"
#include "platform/services/fresh_platform.h"
#include "start/startup.h"
#include "support/game_fixture.h"

namespace {

using namespace boardtest;

class HostileBoardGame : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    leaderboard::reset();
    config::set("board.address", "http://127.0.0.1:" + std::to_string(server.port()));
    config::set("board.secure", 0);
  }
  void TearDown() override {
    leaderboard::reset();
    GameFixture::TearDown();
  }

  void waitForScene(const std::string& scene, int ms) {
    for (int spent = 0; spent < ms && sceneName() != scene; spent += 100) cmd("wait 100");
    ASSERT_EQ(sceneName(), scene);
  }

  // The listings asked for so far (the install's key is registered beside them).
  std::size_t listingsAsked() const {
    std::size_t n = 0;
    for (const auto& r : server.requests()) n += r.rfind("GET /v1/entries", 0) == 0;
    return n;
  }

  HostileServer server;
};

TEST_F(HostileBoardGame, StartsAndPlaysOnWhateverTheBoardSends) {
  struct Case {
    const char* what;
    HostileServer::Script answer;
  } cases[] = {
      {"endless headers",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\n")) c.sendForever("X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n");
       }},
      {"an endless header line",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\nX-Filler: ")) c.sendForever("aaaaaaaaaaaaaaaa");
       }},
      {"an endless body",
       [](HostileConnection& c) {
         if (c.send("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n")) c.sendForever("{\"entries\":[");
       }},
  };
  const std::string publicCode = config::text("board.publicCode", "");
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    server.answer(k.answer);
    const std::size_t asked = listingsAsked();
    const double before = residentMegabytes();
    startGame();
    tasks::runPending();
    waitForScene("m_title", 15000);
    EXPECT_LT(residentMegabytes() - before, 32.0);
    EXPECT_EQ(listingsAsked(), asked + 2) << "the main routine and the loading screen fetch";

    auto log = cmd("log")["lines"];
    int noScores = 0;
    for (const auto& line : log) {
      noScores += line == "no scores";
      EXPECT_EQ(line.get<std::string>().find(publicCode), std::string::npos) << line;
    }
    EXPECT_EQ(noScores, 2) << log.dump();
    EXPECT_TRUE(get("topapps[1].appname").is_null());

    cmd("wait 3000");  // the title's buttons come up
    cmd("tap play");
    waitForScene("m_devname", 2000);

    // The next case is a brand-new game again.
    freshPlatform();
    freshGame(startOptions());
    for (const auto& f : std::filesystem::directory_iterator(documents())) std::filesystem::remove_all(f);
  }
}

}  // namespace
