// Entry names and what a fetched board does to topapps and the player's ranks.
#include "core/leaderboard_logic.h"

#include "fixture.h"

namespace coretest {
namespace {

class LeaderboardLogicTest : public GameTest {
 protected:
  // A fixed id and studio name make the entry names predictable, so the tests can spell them out
  // in full.
  void SetUp() override {
    GameTest::SetUp();
    settings.load();
    player.uid = "QVQV9abcdef012345";
    player.name = "Big Co";
  }
  // Raises numapps together with the list, so the count matches the slots, which are numbered from
  // 1.
  void addApp(const std::string& title) {
    App a;
    a.title = title;
    player.apps.push_back(a);
    ++player.numapps;
  }
  // Builds a successful answer with scores falling from 1000 in the order given, so a name's place
  // in the list is also its rank.
  static leaderboard::Result listing(std::vector<std::string> names) {
    leaderboard::Result r;
    r.ok = true;
    long long score = 1000;
    for (auto& n : names) r.entries.push_back({n, score--});
    return r;
  }
};

TEST_F(LeaderboardLogicTest, EntryNamesJoinTitleIdAndDeveloperWithPluses) {
  EXPECT_EQ(entryName("My App"), "My+AppQVQV9abcdef012345XXXXBig+Co");
  addApp("My App");
  submitApp(player.apps[1], 9.99);
  removeAppEntry("Old Name");
  ASSERT_EQ(board.added.size(), 1u);
  // The fraction is dropped, not rounded: 9.99 goes out as 9.
  EXPECT_EQ(board.added[0].score, 9);
  EXPECT_EQ(board.removed, std::vector<std::string>{"Old+NameQVQV9abcdef012345XXXXBig+Co"});
}

TEST_F(LeaderboardLogicTest, ScoresNeedRatings) {
  App a;
  a.downloads = 150;
  a.sales = 100;
  a.adrevenue = 10;
  EXPECT_FALSE(appScore(a));
  a.rating = 7;
  a.numratings = 2;
  // (150 + 100 + 10) / 100 = 2.6, times the average rating 7 / 2 = 3.5, gives 9.1. Without ratings
  // there is no average, and the score is empty.
  EXPECT_NEAR(*appScore(a), 9.1, 1e-9);
}

TEST_F(LeaderboardLogicTest, FetchBuildsRowsAndRanksTheOwnApps) {
  addApp("My App");
  addApp("Other");
  addApp("My App");  // same title: one entry, both slots get its rank
  // The third entry is the player's own; the others cover a plus before the id, each marker inside
  // a title, and a name with no marker at all.
  getScoreHandler(listing({"Top+OneQVQV8000000000000XXXXSomeone", "Second+QVQV8111111111111XXXXAnother+Dev",
                           entryName("My App"), "Has+QVQV+InsideQVQV8222222222222XXXXX+Dev",
                           "Has+XXXX+InsideQVQV8333333333333XXXXD", "foreign+entry"}));
  ASSERT_EQ(topapps.size(), 6u);
  EXPECT_EQ(topapps[1].appname, "Top One");
  EXPECT_EQ(topapps[1].devname, "Someone");
  // The plus just before the id becomes a space and is kept, not trimmed.
  EXPECT_EQ(topapps[2].appname, "Second ");
  EXPECT_EQ(topapps[3].appname, "My App");
  EXPECT_EQ(topapps[3].devname, "Big Co");
  EXPECT_EQ(topapps[4].appname, "Has ") << "a title holding the id marker is cut there";
  EXPECT_EQ(topapps[5].devname, " InsideQVQV8333333333333XXXXD")
      << "a title holding XXXX shifts the developer";
  EXPECT_EQ(topapps[6].appname, "foreign entry");
  EXPECT_EQ(topapps[6].devname, "");

  EXPECT_EQ(player.apps[1].toprank, 3);
  EXPECT_EQ(player.apps[2].toprank, 0);
  EXPECT_EQ(player.apps[3].toprank, 3);
  EXPECT_EQ(settings.get("player.apps[3].toprank"), Value(3));
}

TEST_F(LeaderboardLogicTest, NoDataKeepsRowsAndRanks) {
  addApp("My App");
  getScoreHandler(listing({entryName("My App")}));
  ASSERT_EQ(topapps.size(), 1u);
  EXPECT_EQ(player.apps[1].toprank, 1);

  // Empties the log, so the check below sees only the lines of the two calls that follow.
  debuglog::take();
  leaderboard::Result failed;
  failed.reason = "no connection";
  getScoreHandler(failed);
  // A successful answer with no entries is handled like a failed one: it logs the same line and
  // leaves rows and ranks alone.
  getScoreHandler(listing({}));
  EXPECT_EQ(topapps.size(), 1u);
  EXPECT_EQ(player.apps[1].toprank, 1);
  EXPECT_EQ(debuglog::take(), (std::vector<std::string>{"no scores", "no scores"}));

  // An app missing from a later listing keeps the rank it had.
  getScoreHandler(listing({"ElseQVQV8000000000000XXXXX"}));
  // The rows are replaced by the new listing, while the rank of an app it doesn't name stays at 1.
  EXPECT_EQ(topapps[1].appname, "Else");
  EXPECT_EQ(player.apps[1].toprank, 1);
}

}  // namespace
}  // namespace coretest
