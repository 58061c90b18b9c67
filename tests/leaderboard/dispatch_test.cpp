// The calls the game makes, through the dispatch, against the in-memory board, and against none
// in a build that has no board and no stand-ins.
#include <gtest/gtest.h>

#include "platform/leaderboard.h"
#include "platform/services/leaderboard_memory.h"
#include "platform/services/leaderboard_rules.h"
#include "platform/services/standins.h"
#include "platform/tasks.h"

namespace {

using leaderboard::Entry;
using leaderboard::Result;

// The callback holds a pointer to this object, so a Recorded must stay alive and in place until
// runPending has delivered the answer. One object may serve several calls: calls then counts all
// of them, while last keeps just the latest result.
struct Recorded {
  int calls = 0;
  Result last;
  leaderboard::Callback callback() {
    return [this](const Result& r) {
      ++calls;
      last = r;
    };
  }
};

class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    standins::setPresent(true);
    leaderboard::reset();
    // Runs whatever is still queued, so that a test's own runPending delivers only what that test
    // asked for.
    tasks::runPending();
  }
  void TearDown() override {
    standins::setPresent(true);
    leaderboard::reset();
  }
};

// Keeps the order of the entries, so a comparison checks the ranking as well as the names and
// scores.
std::vector<std::pair<std::string, long long>> names(const std::vector<Entry>& entries) {
  std::vector<std::pair<std::string, long long>> out;
  for (const auto& e : entries) out.emplace_back(e.name, e.score);
  return out;
}

TEST_F(Dispatch, CallsBeforeConfigureFailQuietlyOnTheGameThread) {
  Recorded fetched, added;
  leaderboard::fetch(fetched.callback());
  leaderboard::add("My+AppQVQV1XXXXBig+Co", 5, added.callback());
  EXPECT_EQ(fetched.calls, 0);  // never inside the call
  tasks::runPending();
  EXPECT_EQ(fetched.calls, 1);
  EXPECT_FALSE(fetched.last.ok);
  EXPECT_TRUE(fetched.last.entries.empty());
  EXPECT_FALSE(added.last.ok);

  // Nothing was stored by the early add.
  leaderboard::configure({});
  // The same recorder again: its ok was false after the first fetch, so true can only come from
  // this one.
  leaderboard::fetch(fetched.callback());
  tasks::runPending();
  EXPECT_TRUE(fetched.last.ok);
  EXPECT_TRUE(fetched.last.entries.empty());
}

TEST_F(Dispatch, InMemoryBoardKeepsTheServiceRules) {
  leaderboard::configure({});  // no address: the in-memory board
  Recorded done;
  leaderboard::add("Alpha", 5, done.callback());
  leaderboard::add("Beta", 7, done.callback());
  leaderboard::add("Gamma", 5, done.callback());
  leaderboard::add("Alpha", 5, done.callback());
  // Even a board in memory answers later, from runPending, so callers meet the same timing with
  // every board.
  EXPECT_EQ(done.calls, 0);
  tasks::runPending();
  EXPECT_EQ(done.calls, 4);
  EXPECT_TRUE(done.last.ok);

  Recorded fetched;
  leaderboard::fetch(fetched.callback());
  tasks::runPending();
  using V = std::vector<std::pair<std::string, long long>>;
  // Beta leads with 7. Alpha and Gamma tie at 5 and Alpha got there first; its repeated 5 neither
  // adds a second row nor costs it its place.
  EXPECT_EQ(names(fetched.last.entries), (V{{"Beta", 7}, {"Alpha", 5}, {"Gamma", 5}}));

  // Gamma reaches 9 before Alpha does, so the tie now goes the other way round: what counts is who
  // reached the score first, not whose name came first.
  leaderboard::add("Gamma", 9, nullptr);
  leaderboard::add("Alpha", 9, nullptr);
  leaderboard::remove("Beta", nullptr);
  // Removing a name that is not listed leaves the other entries alone.
  leaderboard::remove("Nobody", nullptr);
  leaderboard::fetch(fetched.callback());
  tasks::runPending();
  EXPECT_EQ(names(fetched.last.entries), (V{{"Gamma", 9}, {"Alpha", 9}}));
}

TEST_F(Dispatch, InMemoryBoardRefusesWhatTheServiceRefuses) {
  leaderboard::configure({});
  // Each pair breaks one rule: a space, an empty name, 65 characters, a letter outside ASCII, a
  // negative score, and a score one above the maximum.
  const std::vector<std::pair<std::string, long long>> bad = {
      {"has space", 1},   {"", 1},    {std::string(65, 'a'), 1},
      {"caf\xc3\xa9", 1}, {"Ok", -1}, {"Ok", leaderboard::rules::kMaxScore + 1},
  };
  // Sized before the loop, because the callbacks point at the elements and a growing vector would
  // move them.
  std::vector<Recorded> results(bad.size());
  for (std::size_t i = 0; i < bad.size(); ++i)
    leaderboard::add(bad[i].first, bad[i].second, results[i].callback());
  tasks::runPending();
  for (std::size_t i = 0; i < bad.size(); ++i) {
    EXPECT_FALSE(results[i].last.ok) << bad[i].first;
    EXPECT_FALSE(results[i].last.reason.empty());
  }
  Recorded fetched;
  leaderboard::fetch(fetched.callback());
  tasks::runPending();
  EXPECT_TRUE(fetched.last.entries.empty());
}

// The window and the page a player runs: with no address there is no board to pretend with.
TEST_F(Dispatch, WithoutStandInsAndAddressThereIsNoBoard) {
  standins::setPresent(false);
  leaderboard::configure({});
  EXPECT_FALSE(leaderboard::hasBoard());
  Recorded added, fetched;
  leaderboard::add("Alpha", 5, added.callback());
  leaderboard::fetch(fetched.callback());
  EXPECT_EQ(fetched.calls, 0);  // refused later, as a dead network would be
  tasks::runPending();
  EXPECT_FALSE(added.last.ok);
  EXPECT_FALSE(fetched.last.ok);
  EXPECT_TRUE(fetched.last.entries.empty());

  leaderboard::Config config;
  config.address = "https://board.example:8443";
  leaderboard::configure(config);
  EXPECT_TRUE(leaderboard::hasBoard());
}

TEST_F(Dispatch, AClientSetLaterGetsTheSameSettings) {
  // Notes the address it is given and inherits the storing of entries from MemoryBoard.
  struct Spy : leaderboard::MemoryBoard {
    std::string address;
    void configure(const leaderboard::Config& c) override { address = c.address; }
  } spy;
  leaderboard::Config config;
  config.address = "https://board.invalid:8443";
  leaderboard::configure(config);
  // The settings were given before this client was set, so the spy can only know the address if
  // setClient passes them on.
  leaderboard::setClient(&spy);
  EXPECT_EQ(spy.address, config.address);
  EXPECT_EQ(&leaderboard::client(), &spy);
  leaderboard::add("Seen", 3, nullptr);
  // Read without runPending: the write reaches the board inside the call, and only answers wait.
  EXPECT_EQ(spy.entries().size(), 1u);
  // The spy is a local and is gone before TearDown runs, so the dispatch must let go of it here.
  leaderboard::setClient(nullptr);
  EXPECT_NE(&leaderboard::client(), &spy);
}

}  // namespace
