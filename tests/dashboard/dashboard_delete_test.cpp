// Deleting an app from its row: the confirmation, the move of every later app, the keys of the
// freed slot, the board entry and the icon file; and what a restart reads back.
#include <filesystem>
#include <fstream>

#include "dashboard/dashboard_fixture.h"
#include "platform/device.h"
#include "platform/leaderboard.h"

namespace {

// Remembers which entries the game asked the board to remove.
class RemovalsBoard : public leaderboard::Client {
 public:
  void configure(const leaderboard::Config&) override {}
  void add(const std::string&, long long, leaderboard::Callback) override {}
  // The name is recorded and the callback is dropped without being called, so the deletions tested
  // here have to complete on the dashboard with no answer from the board.
  void remove(const std::string& name, leaderboard::Callback) override { removed.push_back(name); }
  void fetch(leaderboard::Callback) override {}
  std::vector<std::string> removed;
};

// The saved app records, without the keys that entering the dashboard renews by itself.
std::map<std::string, Value> appKeys() {
  // Returned as an ordered map, so two snapshots can be compared with one EXPECT_EQ that covers
  // both the set of keys and their values.
  std::map<std::string, Value> out;
  for (const auto& [k, v] : settings.values()) {
    if (k.rfind("player.apps[", 0) == 0 || k == "player.numapps") out[k] = v;
  }
  return out;
}

class DashboardDelete : public DashboardFixture {
 protected:
  RemovalsBoard board;
  void TearDown() override {
    // The client registered in SetUp points at a member of this fixture, so it is taken back here
    // before the fixture is destroyed. Otherwise the leaderboard would keep a dangling pointer
    // into the next test.
    leaderboard::setClient(nullptr);
    DashboardFixture::TearDown();
  }
  void SetUp() override {
    DashboardFixture::SetUp();
    leaderboard::configure({});
    leaderboard::setClient(&board);
    for (int i = 1; i <= 4; ++i) {
      // Values are derived from the index so that a record found in another slot still shows where
      // it came from: app 3 carries sales 300, toprank 13, rating 12 and feature[2] 1.
      App& a = addApp("Studio App " + std::to_string(i), 3, 3);
      a.sales = 100 * i;
      a.toprank = 10 + i;
      a.rating = 4 * i;
      a.numratings = i;
      a.feature[2] = i % 2;
      a.appicon = "app" + std::to_string(i) + ".png";
      std::ofstream(documents() + "/" + a.appicon) << "icon";
    }
    saveApps();
  }

  // Enters the dashboard afresh, so changes to the records must be saved beforehand if the test
  // relies on their being stored. The ASSERT leaves this helper alone, not the calling test, which
  // carries on with its own checks.
  void deleteRow(int i, const char* answer) {
    enterDashboard();
    cmd("tap app" + std::to_string(i) + "_delete");
    cmd("wait 300");
    ASSERT_EQ(overlayName(), "ov_confirmdelete");
    EXPECT_EQ(get("ovID"), 1);
    EXPECT_EQ(text("title"), "Studio App " + std::to_string(i) + "?");
    cmd(std::string("tap ") + answer);
    cmd("wait 400");
  }
};

TEST_F(DashboardDelete, SecondOfFourMovesTheRestAndSurvivesARestart) {
  deleteRow(2, "ok");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(get("ovID"), 0);
  EXPECT_EQ(get("player.numapps"), 3);
  // Row 2 now shows the former third app, and the former fourth sits in row 3, which leaves no
  // fourth row.
  EXPECT_EQ(text("app2_title"), "Studio App 3");
  EXPECT_FALSE(visible("app4"));
  EXPECT_FALSE(std::filesystem::exists(documents() + "/app2.png"));
  EXPECT_TRUE(std::filesystem::exists(documents() + "/app3.png"));
  ASSERT_EQ(board.removed.size(), 1u);
  // The board entry is keyed by title, uid, a fixed XXXX and a further name, with spaces written
  // as plus signs. It must be built from the deleted app, not from the one that moves into its
  // slot.
  EXPECT_EQ(board.removed[0], "Studio+App+2" + player.uid + "XXXXTess+Lindqvist");
  // The last slot's saved values must be cleared after the move, or the old fourth app would
  // remain in storage behind the lowered count.
  EXPECT_EQ(saved("player.apps[4].title"), "");
  EXPECT_EQ(saved("player.apps[4].sales"), 0);
  EXPECT_EQ(saved("player.apps[4].feature[2]"), 0);
  EXPECT_EQ(saved("player.apps[4].toprank"), 0);
  EXPECT_FALSE(device::busyIndicator());

  // A restart reads the moved apps back with every field.
  scene::reset();
  resetState({Platform::android, 960});
  loadGame();
  ASSERT_EQ(player.numapps, 3);
  const App& moved = player.apps[2];
  EXPECT_EQ(moved.title, "Studio App 3");
  EXPECT_EQ(moved.sales, 300);
  EXPECT_EQ(moved.toprank, 13);
  EXPECT_EQ(moved.rating, 12);
  EXPECT_EQ(moved.feature[2], 1);
  // The icon name travels with the record and is not renumbered: slot 2 now refers to app3.png,
  // which is why that file had to survive the deletion.
  EXPECT_EQ(moved.appicon, "app3.png");
  EXPECT_EQ(player.apps[3].title, "Studio App 4");
}

TEST_F(DashboardDelete, LastAppMovesNothing) {
  deleteRow(4, "ok");
  EXPECT_EQ(get("player.numapps"), 3);
  EXPECT_EQ(saved("player.apps[3].title"), "Studio App 3");
  EXPECT_EQ(saved("player.apps[4].title"), "");
}

TEST_F(DashboardDelete, CancelOrBackKeyKeepsEveryKey) {
  // Taken before the dashboard is entered, so it also shows that entering leaves these records
  // alone.
  auto before = appKeys();
  deleteRow(2, "cancel");
  EXPECT_EQ(appKeys(), before);
  EXPECT_EQ(get("ovID"), 0);
  // Tapped on the same dashboard without entering it again, so the delete button must still work
  // after a cancelled confirmation.
  cmd("tap app2_delete");
  cmd("wait 1300");
  cmd("key back");
  cmd("wait 400");
  EXPECT_EQ(overlayName(), "");
  EXPECT_EQ(appKeys(), before);
  EXPECT_TRUE(std::filesystem::exists(documents() + "/app2.png"));
}

TEST_F(DashboardDelete, AHandEditedIconNameIsNeverRemoved) {
  std::ofstream(documents() + "/keep.png") << "not ours";
  // The name does not follow the app1.png pattern of the other icons. The record is still deleted,
  // and just the file is left in place.
  player.apps[1].appicon = "keep.png";
  saveApps();
  deleteRow(1, "ok");
  EXPECT_EQ(get("player.numapps"), 3);
  EXPECT_TRUE(std::filesystem::exists(documents() + "/keep.png"));
}

}  // namespace
