// Every field of every app record through each way the game rewrites records: a save and load,
// the shift after a deletion, and a settlement of offline earnings. The apps here are written by
// hand with a value unlike its default in every member, and compared whole (App ==), so a field
// that one of those paths forgets shows up however the record tables are arranged.
#include "core/app_record.h"
#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/player_record.h"
#include "core/save_keys.h"
#include "core/state_lookup.h"
#include "dashboard/remove_app.h"
#include "economy/offline.h"
#include "fixture.h"

namespace coretest {
namespace {

class RecordFieldsTest : public GameTest {
 protected:
  // As a later run finds it: a fresh process reading the file.
  static void restart() {
    resetState();
    loadGame();
  }

  // A finished app whose every member differs from its default and from the other slots'.
  static App sampleApp(int slot) {
    App a;
    a.title = "Sample " + std::string(1, static_cast<char>('A' + slot));
    a.appicon = "app" + std::to_string(10 + slot) + ".png";
    a.category = slot;
    a.complexity = 10 + slot;
    a.progress = a.complexity;
    a.bugs = 3 + slot;
    a.price = 4 + slot;
    a.cost = 7 + slot;
    a.iap = 1;
    a.ads = 1;
    a.conversionrate = 30 + slot;
    a.lastconversionrate = 20 + slot;
    a.downloads = 1000 * slot + 1;
    a.sales = 2000 * slot + 2;
    a.adrevenue = 300 * slot + 3;
    a.rating = 40 * slot + 4;
    a.numratings = 10 * slot + 5;
    a.lifectr = 2 + slot;
    a.lifespan = 9 + slot;
    a.toprank = 50 + slot;
    a.feature.assign(10, 0);
    for (int f = 1; f <= 10; ++f) a.feature[f] = (f + slot) % 3 == 0 ? 1 : 0;
    return a;
  }

  static void saveApps(const std::vector<App>& apps) {
    player.apps.clear();
    for (const App& a : apps) player.apps.push_back(a);
    player.numapps = static_cast<int>(apps.size());
    SaveChanges changes = {{"player.numapps", player.numapps}};
    for (int s = 1; s <= player.apps.size(); ++s) appendAppRecord(s, player.apps[s], changes);
    settings.setMany(changes);
  }

  static std::vector<App> apps() { return {player.apps.begin(), player.apps.end()}; }
};

TEST_F(RecordFieldsTest, EveryFieldSurvivesSaveLoadDeleteShiftAndOfflineEarnings) {
  loadGame();
  const std::vector<App> made = {sampleApp(1), sampleApp(2), sampleApp(3), sampleApp(4)};
  saveApps(made);
  restart();
  ASSERT_EQ(apps(), made) << "save and load";

  // Deleting app 2 of 4 moves 3 and 4 down whole, in memory and in the file.
  removeApp(2);
  const std::vector<App> shifted = {made[0], made[2], made[3]};
  ASSERT_EQ(apps(), shifted) << "the shift in memory";
  restart();
  ASSERT_EQ(apps(), shifted) << "the shift in the file";
  EXPECT_EQ(settings.get("player.apps[4].title"), Value(""));
  EXPECT_EQ(settings.get("player.apps[4].lifespan"), Value(0)) << "the freed slot's keys are reset";

  // An hour away: the three apps earn, their counters change and the day change may age them.
  player.money = player.networth = 500;
  player.timegone = 3600;
  OfflineEarnings earned = collectOffline();
  ASSERT_GT(earned.total, 0);
  const std::vector<App> settled = apps();
  ASSERT_NE(settled, shifted) << "the settlement changed the records";
  const int64_t money = player.money;
  const OneBased<int64_t> week = player.daysales;
  restart();
  EXPECT_EQ(apps(), settled) << "offline earnings";
  EXPECT_EQ(player.money, money);
  EXPECT_EQ(player.networth, money);
  EXPECT_EQ(player.daysales, week);
  EXPECT_EQ(player.timegone, 0);
}

// The tables themselves: one entry per key, every key answered by the driver with what memory
// and the file hold, and nothing saved outside them.
TEST_F(RecordFieldsTest, TheTablesNameEachKeyOnceAndTheDriverReadsThemAll) {
  loadGame();
  saveApps({sampleApp(1), sampleApp(2)});
  restart();
  SaveChanges keys;
  appendPlayerRecord(keys);
  appendAppRecord(1, player.apps[1], keys);
  appendAppRecord(2, player.apps[2], keys);
  std::set<std::string> seen;
  for (const auto& [key, value] : keys) {
    EXPECT_TRUE(seen.insert(key).second) << key << " twice";
    EXPECT_EQ(lookupState(key), std::optional<Value>(value)) << key;
    // A single value of player is saved when it first changes; every app key is there.
    const bool appKey = key.rfind("player.apps[", 0) == 0;
    if (appKey || !settings.get(key).isNothing()) {
      EXPECT_EQ(settings.get(key), value) << key;
    }
  }
  for (const auto& [key, value] : settings.values()) {
    bool aSwitch = key == "sfx" || key == "music" || key == "vibrate";
    EXPECT_TRUE(aSwitch || seen.count(key)) << key << " is saved but in no table";
  }
}

// A key named by its member is the one the table saves under (so a table whose names and members
// disagree, or that lists a member twice, shows here), and a member no table saves is refused
// rather than written under a key no load reads.
TEST(SaveKeys, AMemberSpellsTheKeyItsTableSavesAndAnUnsavedOneIsRefused) {
  const std::pair<std::string, const char*> spelled[] = {
      {playerKey(&Player::money), "player.money"},
      {playerKey(&Player::networth), "player.networth"},
      {playerKey(&Player::name), "player.name"},
      {playerKey(&Player::skill_app_limit), "player.skill_app_limit"},
      {listKey(&Player::daysales, 3), "player.daysales[3]"},
      {listKey(&Player::items, 20), "player.items[20]"},
      {listKey(&Player::starsunlocked, 10), "player.starsunlocked[10]"},
      {appKey(3, &App::title), "player.apps[3].title"},
      {appKey(12, &App::downloads), "player.apps[12].downloads"},
      {appKey(3, &App::lastconversionrate), "player.apps[3].lastconversionrate"},
      {appKey(3, &App::feature, 10), "player.apps[3].feature[10]"},
  };
  for (const auto& [key, expected] : spelled) EXPECT_EQ(key, expected);

  SaveChanges keys;
  appendPlayerRecord(keys);
  for (const auto& [key, value] : keys) {
    auto name = playerKeyName(key);
    ASSERT_TRUE(name) << key;
    if (const PlayerField* f = findPlayerField(*name)) {
      EXPECT_EQ(playerKey(f->member), key);
    }
  }
  EXPECT_EQ(playerKeyName("sfx"), std::nullopt);

  EXPECT_THROW(playerKey(&Player::curappID), std::logic_error);
  EXPECT_THROW(playerKey(&Player::timegone), std::logic_error);
  EXPECT_THROW(appKey(1, &App::feature), std::logic_error);  // a list: which entry?
}

}  // namespace
}  // namespace coretest
