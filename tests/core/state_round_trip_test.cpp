// A whole game through the file and back, what the driver can ask for, and the save tools.
#include <fstream>
#include <map>
#include <sstream>

#include "core/app_record.h"
#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/player_record.h"
#include "core/save_tool.h"
#include "core/state_lookup.h"
#include "fixture.h"

namespace coretest {
namespace {

using StateTest = GameTest;

// Every saved key of the game state, from the record tables.
SaveChanges savedKeys() {
  SaveChanges k = {{"sfx", sfx}, {"music", music}, {"vibrate", vibrate}};
  appendPlayerRecord(k);
  for (int s = 1; s <= player.apps.size(); ++s) appendAppRecord(s, player.apps[s], k);
  return k;
}

TEST_F(StateTest, AWholeGameSurvivesTheFile) {
  loadGame();
  Player& p = player;
  p.name = "Big Co";
  p.joined = "3 5, 2024";
  p.money = 123456789;
  p.networth = 987654321;
  p.energy = 17;
  p.level = 12;
  p.xp = 1500;
  p.startxp = 40;
  p.nextxp = 130;
  p.skill_price = 11;
  p.skill_code = 15;
  p.skill_cat_limit = 5;
  p.skill_app_limit = 9;
  p.numruns = 44;
  p.rateapp = 1;
  p.playtime = 86400 * 3;
  p.lastday = 28;
  p.theme = 4;
  p.tutorial = 5;
  p.tutorial2 = p.tutorial9 = 1;
  p.adctr = 1;
  p.appphotoID = 7;
  p.whichdaysales = 6;
  sfx = 0;
  vibrate = 0;
  for (int i = 1; i <= 7; ++i) p.daysales[i] = static_cast<int64_t>(i * 1000);
  p.starsunlocked[2] = p.starsunlocked[3] = 1;
  p.themes[5] = 1;
  p.items[8] = p.items[9] = p.items[14] = 1;
  p.catfeatures.assign(5, 6);
  for (int s = 1; s <= 2; ++s) {
    App a;
    a.title = "App Number " + std::to_string(s);
    a.appicon = s == 1 ? "app3.png" : "";
    a.category = s + 2;
    a.complexity = 13;
    a.progress = s == 1 ? 13 : 4;
    a.bugs = 2;
    a.price = 3;
    a.iap = 1;
    a.conversionrate = 14;
    a.lastconversionrate = 12;
    a.downloads = 5000;
    a.sales = 16000;
    a.adrevenue = 70;
    a.rating = 41;
    a.numratings = 11;
    a.lifectr = 6;
    a.lifespan = 8;
    a.toprank = 17;
    a.feature[1] = a.feature[4] = a.feature[7] = 1;
    p.apps.push_back(a);
  }
  p.numapps = 2;
  settings.setMany(savedKeys());
  const Player saved = player;

  resetState();
  loadGame();
  EXPECT_EQ(sfx, 0);
  EXPECT_EQ(vibrate, 0);
  EXPECT_EQ(player.name, saved.name);
  EXPECT_EQ(player.uid, saved.uid);
  EXPECT_EQ(player.joined, saved.joined);
  EXPECT_EQ(player.money, saved.money);
  EXPECT_EQ(player.networth, saved.networth);
  EXPECT_EQ(player.energy, saved.energy);
  EXPECT_EQ(player.level, saved.level);
  EXPECT_EQ(player.xp, saved.xp);
  EXPECT_EQ(player.startxp, saved.startxp);
  EXPECT_EQ(player.nextxp, saved.nextxp);
  EXPECT_EQ(player.skill_price, saved.skill_price);
  EXPECT_EQ(player.skill_code, saved.skill_code);
  EXPECT_EQ(player.skill_cat_limit, saved.skill_cat_limit);
  EXPECT_EQ(player.skill_app_limit, saved.skill_app_limit);
  EXPECT_EQ(player.numruns, saved.numruns);
  EXPECT_EQ(player.playtime, saved.playtime);
  EXPECT_EQ(player.lastlogin, saved.lastlogin);
  EXPECT_EQ(player.lastday, saved.lastday);
  EXPECT_EQ(player.theme, saved.theme);
  EXPECT_EQ(player.tutorial, saved.tutorial);
  EXPECT_EQ(player.tutorial9, saved.tutorial9);
  EXPECT_EQ(player.appphotoID, saved.appphotoID);
  EXPECT_EQ(player.whichdaysales, saved.whichdaysales);
  EXPECT_EQ(player.daysales, saved.daysales);
  EXPECT_EQ(player.themes, saved.themes);
  EXPECT_EQ(player.items, saved.items);
  EXPECT_EQ(player.catfeatures, saved.catfeatures);
  EXPECT_EQ(player.apps, saved.apps);
  // Stars: the saved ones, plus those the loaded state earns (app 1 finished, level, items,
  // net worth).
  for (int s : {1, 2, 3, 4, 10}) EXPECT_EQ(player.starsunlocked[s], 1) << s;
  for (int s : {5, 6, 7, 8, 9}) EXPECT_EQ(player.starsunlocked[s], 0) << s;
}

// A save as an earlier build wrote it after a played game (two apps made and one deleted, most of
// the shop bought, a theme chosen, stars won): each key of it is read and written back under the
// same key with the same value. The tables write what they read, so a key renamed in one of them
// passes the round trip above yet loses its value at the next start of an older save; it fails here.
TEST_F(StateTest, ASaveOfAnEarlierBuildIsReadAndWrittenBackKeyForKey) {
  std::ifstream plain(OVRELUND_SOURCE_DIR "/tests/core/saves/played.json");
  std::ostringstream sealed, err;
  ASSERT_EQ(encodeSave(plain, sealed, err), 0) << err.str();
  std::string error;
  ASSERT_TRUE(files::replaceDocument(Settings::kFileName, sealed.str(), error)) << error;
  settings.load();
  const std::map<std::string, Value> before = settings.values();
  ASSERT_GT(before.size(), 100u);

  loadGame();
  const SaveChanges again = savedKeys();
  const std::map<std::string, Value> written(again.begin(), again.end());
  auto liveSlot = [](const std::string& key) {
    for (int s = 1; s <= player.numapps; ++s) {
      if (key.rfind("player.apps[" + std::to_string(s) + "].", 0) == 0) return true;
    }
    return false;
  };
  for (const auto& [key, value] : before) {
    // A deleted app's slot keeps reset keys that nothing reads until an app is made there.
    if (key.rfind("player.apps[", 0) == 0 && !liveSlot(key)) continue;
    auto it = written.find(key);
    ASSERT_NE(it, written.end()) << key << " is no longer written";
    EXPECT_EQ(it->second, value) << key;
  }
}

TEST_F(StateTest, TheDriverCanReadEveryKeyAndGlobal) {
  loadGame();
  App a;
  a.title = "My App";
  a.feature[3] = 1;
  player.apps.push_back(a);
  player.numapps = 1;
  player.money = 800;
  player.daysales[3] = 12;
  newapp.title = "Draft";
  addingxp = true;
  struct Case {
    const char* key;
    std::optional<Value> value;
  } cases[] = {
      {"player.money", Value(800)},
      {"player.daysales[3]", Value(12)},
      {"player.daysales[8]", Value()},
      {"player.apps[1].title", Value("My App")},
      {"player.apps[1].feature[3]", Value(1)},
      {"player.apps[2].title", Value()},
      {"player.apps[1].nosuchfield", std::nullopt},
      {"player.items[8]", Value(0)},
      {"player.starsunlocked[10]", Value(0)},
      {"player.lastday", Value(5)},
      {"sfx", Value(1)},
      {"ovID", Value(0)},
      {"curappID", Value(1)},
      {"addingxp", Value(1)},
      {"keyallowBack", Value(1)},
      {"isOnline", Value(0)},
      {"whichPlatform", Value("android")},
      {"fontname", Value("chava.regular.ttf")},
      {"availableChannel", Value()},
      {"timerMenu", Value()},
      {"newapp.title", Value("Draft")},
      {"newfeatures[10]", Value(0)},
      {"constants.vernum", Value("1.0.2")},
      {"shopitems[2].price", Value(100)},
      {"categories[1].feature[8]", Value("Interstitial Ads")},
      {"theme[1].gray1", Value("9,64,87,255")},
      {"topapps[1].appname", Value()},
      {"nosuchglobal", std::nullopt},
      {"player.", std::nullopt},
      {"player.apps[x].title", std::nullopt},
      {"player.apps[99999999999].title", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(lookupState(c.key), c.value) << c.key;
}

TEST_F(StateTest, SaveToolsTurnASaveIntoJsonAndBack) {
  settings.load();
  settings.set("player.money", 800);
  settings.set("player.name", "Big Co");
  std::ostringstream plain, err;
  ASSERT_EQ(decodeSaveFile(savePath(), plain, err), 0) << err.str();
  EXPECT_EQ(plain.str(), "{\n  \"player.money\": 800,\n  \"player.name\": \"Big Co\"\n}\n");

  std::string edited = plain.str();
  edited.replace(edited.find("800"), 3, "900");
  std::istringstream in(edited);
  std::ostringstream sealed;
  ASSERT_EQ(encodeSave(in, sealed, err), 0) << err.str();
  std::string error;
  ASSERT_TRUE(files::replaceDocument(Settings::kFileName, sealed.str(), error));
  settings.reset();
  settings.load();
  EXPECT_EQ(settings.get("player.money"), Value(900));

  std::istringstream broken("not a save at all, not a save at all");
  std::ostringstream out, why;
  EXPECT_EQ(decodeSave(broken, out, why), 1);
  EXPECT_FALSE(why.str().empty());
  std::istringstream notJson("[1, 2]");
  EXPECT_EQ(encodeSave(notJson, out, why), 1);
  EXPECT_EQ(decodeSaveFile((folder / "missing").string(), out, why), 1);
}

}  // namespace
}  // namespace coretest
