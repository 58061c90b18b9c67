// Loading a saved game: defaults, write-backs, the player id, resubmission, stars, and saves
// that were damaged or edited by hand.
#include "core/load_data.h"

#include <algorithm>
#include <regex>

#include "core/catalogue.h"
#include "core/leaderboard_logic.h"
#include "fixture.h"

namespace coretest {
namespace {

class LoadDataTest : public GameTest {
 protected:
  std::string appKey(int slot, const std::string& field) {
    return "player.apps[" + std::to_string(slot) + "]." + field;
  }
  // A finished app as the wizard writes it, with the given counters.
  std::vector<std::pair<std::string, Value>> appRecord(int slot, const std::string& title, double downloads,
                                                       double sales, double adrevenue, double rating,
                                                       double numratings) {
    return {{appKey(slot, "title"), title},
            {appKey(slot, "appicon"), ""},
            {appKey(slot, "category"), 1},
            {appKey(slot, "complexity"), 9},
            {appKey(slot, "progress"), 9},
            {appKey(slot, "bugs"), 0},
            {appKey(slot, "downloads"), downloads},
            {appKey(slot, "sales"), sales},
            {appKey(slot, "adrevenue"), adrevenue},
            {appKey(slot, "rating"), rating},
            {appKey(slot, "numratings"), numratings},
            {appKey(slot, "price"), 2},
            {appKey(slot, "conversionrate"), 5},
            {appKey(slot, "lastconversionrate"), 5}};
  }
};

TEST_F(LoadDataTest, FirstStartIsANewGameWithItsDefaultsWrittenBack) {
  loadGame();
  EXPECT_EQ(player.name, "");
  EXPECT_EQ(player.money, 0);
  EXPECT_EQ(player.energy, 5);
  EXPECT_EQ(player.level, 1);
  EXPECT_EQ(player.nextxp, 20);
  for (int n = 1; n <= 6; ++n) EXPECT_EQ(player.themes[n], n <= 2 ? 1 : 0);
  for (int c = 1; c <= 5; ++c) EXPECT_EQ(player.catfeatures[c], 3);
  EXPECT_EQ(player.theme, 1);

  EXPECT_EQ(settings.get("player.uid"), Value(player.uid));
  EXPECT_EQ(settings.get("player.lastlogin"), Value("2024-03-05T07:08:09Z"));
  EXPECT_EQ(settings.get("player.lastday"), Value(5));
  for (int n = 1; n <= 7; ++n)
    EXPECT_EQ(settings.get("player.daysales[" + std::to_string(n) + "]"), Value(0));
  for (int n = 1; n <= 10; ++n)
    EXPECT_EQ(settings.get("player.starsunlocked[" + std::to_string(n) + "]"), Value(0));
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(settings.get("player.themes[" + std::to_string(n) + "]"), Value(n <= 2 ? 1 : 0));
  EXPECT_TRUE(settings.get("player.money").isNothing()) << "plain defaults are not written back";

  // The second start keeps the id made by the first.
  std::string uid = player.uid;
  resetState();
  loadGame();
  EXPECT_EQ(player.uid, uid);
}

TEST_F(LoadDataTest, DefaultsThatFollowOtherLoadedValues) {
  writeStore({{"player.level", 4}, {"player.money", 800}});
  loadData();
  EXPECT_EQ(player.nextxp, 50);
  EXPECT_EQ(player.networth, 800);
}

// The player's board entries carry the id, so any id the board takes is kept as it stands; only
// one no entry could be made with is replaced, by a new one saved at once.
TEST_F(LoadDataTest, AnIdTheBoardTakesIsKeptWhateverItLooksLike) {
  const std::string longest(32, 'z');  // 14 + 32 + 4 + 14: the longest entry name the board takes
  struct Case {
    Value stored;
    bool kept;
  } cases[] = {
      {Value("QVQV8abcdef012345"), true},
      {Value("PlayerOne"), true},
      {Value("QVQV"), true},
      {Value("ABC+def"), true},
      {Value(longest), true},
      {Value(longest + "z"), false},
      {Value("not-an-id"), false},
      {Value("QVQV 8abcdef01234"), false},
      {Value("caf\xc3\xa9"), false},
      {Value(""), false},
      {Value(12345), false},
  };
  for (const Case& c : cases) {
    resetState();
    std::filesystem::remove(savePath());
    writeStore({{"player.uid", c.stored}, {"player.name", "Big Co"}});
    loadData();
    SCOPED_TRACE(c.stored.isText() ? c.stored.text() : "a number");
    if (c.kept) {
      EXPECT_EQ(player.uid, c.stored.text());
    } else {
      EXPECT_TRUE(std::regex_match(player.uid, std::regex("QVQV[89ab][0-9a-f]{12}"))) << player.uid;
    }
    EXPECT_EQ(settings.get("player.uid"), Value(player.uid));
  }
}

// An app saved without its five later fields (ads, iap, lifectr, lifespan, toprank) takes their
// defaults and has them written back at once, so the file holds the whole record from then on.
TEST_F(LoadDataTest, AnAppWithoutItsLaterFieldsGetsTheirDefaultsSaved) {
  auto store = appRecord(1, "Old Kept", 10, 20, 0, 0, 0);
  store.push_back({"player.numapps", 1});
  writeStore(store);
  loadData();
  const App& app = player.apps[1];
  const struct {
    const char* field;
    int value, want;
  } fields[] = {{"ads", app.ads, 0},
                {"iap", app.iap, 0},
                {"lifectr", app.lifectr, 1},
                {"lifespan", app.lifespan, 8},
                {"toprank", app.toprank, 0}};
  Settings disk;
  disk.load();
  for (const auto& f : fields) {
    SCOPED_TRACE(f.field);
    EXPECT_EQ(f.value, f.want);
    EXPECT_EQ(disk.get(appKey(1, f.field)), Value(f.want));
  }
}

TEST_F(LoadDataTest, PlayerIdsFollowTheTemplate) {
  const std::regex shape("QVQV[89ab][0-9a-f]{12}");
  for (uint64_t seed = 0; seed < 200; ++seed) {
    rnd::seed(seed);
    std::string uid = makeUid();
    ASSERT_TRUE(std::regex_match(uid, shape)) << uid;
  }
}

TEST_F(LoadDataTest, ResubmitsFinishedAppsScoringAboveOne) {
  auto store = appRecord(1, "My App", 150, 100, 10, 7, 2);  // (1.5 + 1 + 0.1) x 3.5 = 9.1
  auto noRatings = appRecord(2, "Unrated", 1000, 1000, 1000, 0, 0);
  auto exactlyOne = appRecord(3, "Just One", 100, 0, 0, 3, 3);  // 1 x 1
  auto inProgress = appRecord(4, "Updating", 1000, 1000, 0, 10, 2);
  inProgress.push_back({appKey(4, "progress"), 3});
  for (auto* more : {&noRatings, &exactlyOne, &inProgress})
    store.insert(store.end(), more->begin(), more->end());
  store.push_back({"player.numapps", 4});
  store.push_back({"player.name", "Big Co"});
  store.push_back({"player.uid", "QVQV8abcdef012345"});
  writeStore(store);

  loadData();
  ASSERT_EQ(board.added.size(), 1u);
  EXPECT_EQ(board.added[0].name, "My+AppQVQV8abcdef012345XXXXBig+Co");
  EXPECT_EQ(board.added[0].score, 9);
  auto log = debuglog::take();
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
    return l.rfind("Submitting My App, score: 9.1", 0) == 0;
  }));
}

TEST_F(LoadDataTest, StarsFollowTheLoadedStateAndItemStarsNeedTheCatalogue) {
  writeStore(
      {{"player.networth", 10000}, {"player.level", 3}, {"player.items[8]", 1}, {"player.items[22]", 1}});
  settings.load();
  loadData();
  EXPECT_EQ(player.starsunlocked[4], 1);
  EXPECT_EQ(player.starsunlocked[2], 1);
  EXPECT_EQ(player.starsunlocked[3], 0) << "items are not read before initData";
  initData();
  loadData();
  EXPECT_EQ(player.starsunlocked[3], 1);
  EXPECT_EQ(player.starsunlocked[7], 1);
  EXPECT_EQ(player.starsunlocked[8], 0);
  EXPECT_EQ(player.starsunlocked[10], 0);
  EXPECT_EQ(settings.get("player.starsunlocked[3]"), Value(1));

  resetState();
  std::filesystem::remove(savePath());
  writeStore({{"player.networth", 9999}, {"player.starsunlocked[6]", 1}});
  loadData();
  EXPECT_EQ(player.starsunlocked[4], 0);
  EXPECT_EQ(player.starsunlocked[6], 1) << "a won star is never taken back";
}

// What each kind of damage or hand edit gives; none of them may crash or reach outside the
// documents folder.
TEST_F(LoadDataTest, HandEditedValuesReadAsAbsent) {
  auto store = appRecord(1, "Good App", 10, 10, 0, 4, 1);
  store.insert(store.end(), {
                                {"player.money", "lots"},
                                {"player.level", 500},
                                {"player.energy", -3},
                                {"player.theme", 2.5},
                                {"player.skill_code", 0},
                                {"player.nextxp", 1e300},
                                {"player.numapps", 1e9},
                                {"player.name", "D\xc3\xa9v <b>Studio</b> with a long name"},
                                {"player.uid", "not-an-id"},
                                {appKey(1, "appicon"), "../settings.json"},
                                {appKey(1, "category"), 9},
                                {appKey(1, "feature[2]"), 7},
                                {"player.daysales[2]", "x"},
                                {"sfx", 3},
                            });
  writeStore(store);
  loadData();
  EXPECT_EQ(player.money, 0);
  EXPECT_EQ(player.level, 1);
  EXPECT_EQ(player.energy, 5);
  EXPECT_EQ(player.theme, 1);
  EXPECT_EQ(player.skill_code, 25);
  EXPECT_EQ(player.nextxp, 20);
  EXPECT_EQ(player.numapps, 1) << "an impossible app count is taken from the saved records";
  EXPECT_EQ(player.apps[1].title, "Good App");
  EXPECT_EQ(player.name, "Dv bStudiob wi");
  EXPECT_NE(player.uid, "not-an-id");
  EXPECT_EQ(player.apps[1].appicon, "");
  EXPECT_EQ(player.apps[1].category, 0);
  EXPECT_EQ(player.apps[1].feature[2], 0);
  EXPECT_EQ(player.daysales[2], 0);
  EXPECT_EQ(settings.get("player.daysales[2]"), Value(0)) << "a written-back default replaces the bad value";
  EXPECT_EQ(sfx, 1);
}

// Whatever a load refuses or changes is normalised in the file at that load, not left there
// until some later change rewrites it; the file as it was is kept aside, the first original only.
// A save that needs nothing is not rewritten at all.
TEST_F(LoadDataTest, RefusedValuesAreNormalisedInTheFileWithTheFirstOriginalKeptAside) {
  struct Case {
    const char* key;
    Value stored, normalised;
  } cases[] = {
      {"player.name", std::string("Big\0Co", 6), "BigCo"},
      {"player.joined", "3 5,\n2024", ""},
      {"player.money", -5, 0},
      {"player.energy", 1e300, 5},
      {"player.level", "7", 1},
      {"player.lastlogin", "2024\n", "2024-03-05T07:08:09Z"},
      {"player.numapps", 1e9, 1},
      {"player.daysales[3]", -1, 0},
      {"sfx", 3, 1},
      {"player.apps[1].title", "<i>Good</i> App", "iGoodi App"},
      {"player.apps[1].appicon", "../settings.json", ""},
      {"player.apps[1].price", -2, 0},
      {"player.apps[1].lifespan", "long", 8},
      {"player.apps[1].feature[2]", 7, 0},
      {"player.items[3]", 2, 0},
      {"player.catfeatures[2]", -1, 3},
  };
  auto store = appRecord(1, "Good App", 10, 10, 0, 4, 1);
  for (const Case& c : cases) store.emplace_back(c.key, c.stored);
  writeStore(store);
  const std::string original = saveBytes();
  loadGame();
  for (const Case& c : cases) EXPECT_EQ(settings.get(c.key), c.normalised) << c.key;
  std::string kept, error;
  ASSERT_TRUE(files::readDocument(Settings::kBeforeRepairCopy, kept, error)) << error;
  EXPECT_EQ(kept, original);

  // Loaded again, the repaired save needs nothing: its file is not touched.
  const std::string repaired = saveBytes();
  resetState();
  settings.reset();
  loadGame();
  EXPECT_EQ(saveBytes(), repaired);

  // A second repair leaves the first original where it is.
  writeStore({{"player.money", -7}});
  resetState();
  settings.reset();
  loadGame();
  EXPECT_EQ(settings.get("player.money"), Value(0));
  ASSERT_TRUE(files::readDocument(Settings::kBeforeRepairCopy, kept, error)) << error;
  EXPECT_EQ(kept, original);
}

TEST_F(LoadDataTest, AppCountsAreNeverTrustedForSize) {
  for (double count : {-1.0, 1e9, 100.0, 3.5}) {
    resetState();
    writeStore({{"player.numapps", count}});
    loadData();
    EXPECT_EQ(player.numapps, 0) << count;
    EXPECT_EQ(player.apps.size(), 0u);
  }
  resetState();
  writeStore({{"player.numapps", 99}});
  loadData();
  EXPECT_EQ(player.apps.size(), 99u) << "in range: not repaired, every slot loads empty";
}

}  // namespace
}  // namespace coretest
