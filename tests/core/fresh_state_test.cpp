// resetState gives every global of the game the value a new process starts with: each one,
// changed, comes back from a reset as it was before the first test of this process touched
// anything. Every global a game header declares must have its row here, so a global added
// without a reset (or without a row) fails this test.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/player_record.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/motion.h"
#include "support/fresh_game.h"

namespace {

// Text is quoted so that the number 7 and the text '7' never show alike, and an absent value still
// shows as a word.
std::string show(const Value& v) {
  if (v.isNumber()) return std::to_string(v.number());
  if (v.isText()) return "'" + v.text() + "'";
  return "nothing";
}

// The size comes first, so an empty list shows as "0:" and a list grown only in length also reads
// differently. Ten ones give "10: 1 1 1 1 1 1 1 1 1 1".
template <class T>
std::string listOf(const OneBased<T>& list) {
  std::ostringstream out;
  out << list.size() << ":";
  for (const T& v : list) out << " " << v;
  return out.str();
}

// One row of the table. Both functions reach the global directly, so value reads whatever it holds
// at the moment of the call. A change must alter something that value prints, or the row can't
// show that a reset undid it.
struct Global {
  const char* name;
  std::function<std::string()> value;  // what the global holds, as text
  std::function<void()> change;        // something a game in play could leave in it
  // Start values the reset makes (a process starts with these empty, the start-up fills them).
  bool madeByReset = false;
};

// The table is built once, on the first call, and holds functions rather than values, so the same
// rows serve before and after a reset. Each name must be spelled exactly as the header declares
// it, because EveryGlobalHasARowHere compares the two sets of names.
const std::vector<Global>& globals() {
  static const std::vector<Global> rows = {
      {"player",
       [] {
         SaveChanges saved;
         // The record supplies whatever appendPlayerRecord collects as keys and values; the fields
         // streamed below are read straight from the player. Apps are added only as a count here,
         // which is enough to notice the app pushed by the change.
         appendPlayerRecord(saved);
         std::ostringstream out;
         for (const auto& [key, v] : saved) out << key << "=" << show(v) << " ";
         const Player& p = player;
         out << p.xpearned << p.timegone << p.sold << p.appcomplete << p.curappID << p.itemID << p.apptodelete
             << p.togglegraph << bool(p.capture.get()) << p.fromgame << p.tutorialactive << p.suspended
             << " apps " << p.apps.size();
         return out.str();
       },
       [] {
         player.money = 1234;
         player.level = 7;
         player.curappID = 4;
         player.timegone = 60;
         player.suspended = true;
         player.apps.push_back(App{});
         player.daysales.assign(7, 3);
       }},
      {"constants",
       [] {
         const Constants& c = constants;
         std::ostringstream out;
         out << c.vernum << c.apptitlelimit << c.timedelimiter << c.rowspacing << c.rowbtn_width
             << c.maxFeatures << c.conversionrate_limit << c.appshopfeature << c.applifespan << c.numthemes
             << c.fbID << c.twitterID << c.videoadID << c.freeenergy;
         return out.str();
       },
       [] {
         constants.fbID = 28;
         constants.videoadID = 30;
         constants.applifespan = 9;
       }},
      {"categories", [] { return std::to_string(categories.size()); },
       [] { categories.push_back(Category{}); }},
      {"shopitems", [] { return std::to_string(shopitems.size()); }, [] { shopitems.push_back(ShopItem{}); }},
      {"theme",
       [] {
         std::ostringstream out;
         out << theme.size();
         for (const Palette& p : theme) out << " " << p.gray1.r << "," << p.halfred.a << "," << p.btn8.a;
         return out.str();
       },
       [] {
         // The guard allows for a theme list that is still empty. The palette pushed next changes
         // the printed size, so the change shows even when there was no first palette to edit or
         // its red was already 0.5.
         if (theme.has(1)) theme[1].gray1.r = 0.5;
         theme.push_back(Palette{});
       },
       true},
      {"topapps", [] { return std::to_string(topapps.size()); },
       [] {
         topapps.push_back({"An App", "A Dev"});
       }},
      {"newapp",
       [] {
         const NewApp& n = newapp;
         std::ostringstream out;
         out << n.appID << n.update << n.oldtitle << "|" << n.title << "|" << n.category << n.complexity
             << n.cost << n.iap << n.ads << n.icon << "|" << n.price;
         return out.str();
       },
       [] {
         newapp.appID = 3;
         newapp.update = true;
         newapp.title = "Kept";
       }},
      {"newfeatures", [] { return listOf(newfeatures); }, [] { newfeatures.assign(10, 1); }, true},
      {"oldfeatures", [] { return listOf(oldfeatures); }, [] { oldfeatures.assign(10, 1); }, true},
      {"sfx", [] { return std::to_string(sfx); }, [] { sfx = 0; }},
      {"music", [] { return std::to_string(music); }, [] { music = 0; }},
      {"vibrate", [] { return std::to_string(vibrate); }, [] { vibrate = 0; }},
      {"gametitle", [] { return gametitle; }, [] { gametitle = "Another"; }},
      {"whichPlatform", [] { return std::string(platformName(whichPlatform)); },
       [] { whichPlatform = Platform::ios; }},
      {"fontname", [] { return fontname; }, [] { fontname = "Chava"; }},
      {"goffsetY", [] { return std::to_string(goffsetY); }, [] { goffsetY = 32; }},
      {"isOnline", [] { return std::to_string(isOnline); }, [] { isOnline = true; }},
      {"loggedIntoGC", [] { return std::to_string(loggedIntoGC); }, [] { loggedIntoGC = true; }},
      {"availableChannel", [] { return std::to_string(availableChannel); }, [] { availableChannel = 3; }},
      {"timerMenu", [] { return std::to_string(timerMenu.id); }, [] { timerMenu.id = 77; }},
      {"ovID", [] { return std::to_string(ovID); }, [] { ovID = ovid::kLaunch; }},
      {"keyallowBack", [] { return std::to_string(keyallowBack); }, [] { keyallowBack = false; }},
      {"keyconfirmQuit", [] { return std::to_string(keyconfirmQuit); }, [] { keyconfirmQuit = true; }},
      {"keyconfirmBuy", [] { return std::to_string(keyconfirmBuy); }, [] { keyconfirmBuy = true; }},
      {"keyconfirmGame", [] { return std::to_string(keyconfirmGame); }, [] { keyconfirmGame = true; }},
      {"addingxp", [] { return std::to_string(addingxp); }, [] { addingxp = true; }},
      {"animatingobject", [] { return std::to_string(animatingobject); }, [] { animatingobject = true; }},
      {"settings",
       [] {
         std::ostringstream out;
         // The two flags are part of the text, so a store with the right values but a different
         // loaded or sync state still counts as different.
         out << settings.loaded() << settings.inSync();
         for (const auto& [key, v] : settings.values()) out << " " << key << "=" << show(v);
         return out.str();
       },
       [] { settings.set("player.money", 1234); }},
  };
  return rows;
}

// What each global held when this process started, and right after a first reset.
std::map<std::string, std::string> g_atStart, g_afterFirstReset;

// Takes both snapshots before any test runs, since GoogleTest sets up its environments ahead of
// the first test. The order inside is essential: a reset before the first loop would hide a global
// whose definition and reset disagree.
class FirstLook : public ::testing::Environment {
 public:
  void SetUp() override {
    for (const Global& g : globals()) g_atStart[g.name] = g.value();
    resetState();
    for (const Global& g : globals()) g_afterFirstReset[g.name] = g.value();
  }
};
// The initialiser registers the environment during static initialisation, before RUN_ALL_TESTS can
// start. GoogleTest takes ownership of the object, so nothing here deletes it; the pointer exists
// only to make the call happen.
[[maybe_unused]] const auto* const g_firstLook = ::testing::AddGlobalTestEnvironment(new FirstLook);

// The names of the globals the game's headers declare (`extern T name;`).
std::set<std::string> declaredGlobals() {
  std::set<std::string> names;
  // Captures the last word before the semicolon: "extern int sfx;" gives sfx. Parentheses are
  // excluded, so a function declaration yields nothing. Matching is line by line and anchored at
  // the start, so a declaration must begin in the first column and fit on one line to be found.
  const std::regex declaration(R"(^extern\s+[^;()]*?\b(\w+)\s*;)");
  // The headers are read from the source tree while the test runs, so that tree must be present. A
  // global declared in another header is noticed only once that header is added to this list.
  for (const char* header : {"core/state.h", "core/settings.h"}) {
    std::ifstream in(std::string(OVRELUND_SOURCE_DIR) + "/" + header);
    EXPECT_TRUE(in) << header;
    std::string line;
    std::smatch m;
    while (std::getline(in, line)) {
      if (std::regex_search(line, m, declaration)) names.insert(m[1]);
    }
  }
  return names;
}

}  // namespace

using FreshState = FreshGameTest;

// Checks both directions: a declared global without a row fails, and so does a row whose global
// has gone.
TEST_F(FreshState, EveryGlobalHasARowHere) {
  std::set<std::string> rows;
  for (const Global& g : globals()) rows.insert(g.name);
  const std::set<std::string> declared = declaredGlobals();
  // With no names read, the loop below would pass without checking anything and the last one would
  // blame every row, so the test stops here instead.
  ASSERT_GT(declared.size(), 20u) << "the headers were not read";
  for (const std::string& name : declared) {
    EXPECT_TRUE(rows.count(name)) << name
                                  << " is a global of the game: give it its start value in resetState "
                                  << "(core/state.cpp) and a row in this test";
  }
  for (const std::string& name : rows) EXPECT_TRUE(declared.count(name)) << name << " is no longer declared";
}

// Every global is changed first and a single reset follows, so that one call has to restore them
// all together. The expected texts come from FirstLook, which keeps the result independent of the
// tests that ran earlier.
TEST_F(FreshState, AResetGivesEveryGlobalItsStartValueBack) {
  for (const Global& g : globals()) {
    SCOPED_TRACE(g.name);
    // The reset makes what a new process starts with: the values of the definitions, or, for the
    // palettes and the feature lists, what the start-up's reset builds from nothing.
    if (!g.madeByReset) {
      // Compares the two snapshots, not the present value. Rows marked madeByReset are left out
      // because their text before the first reset is that of an empty list.
      EXPECT_EQ(g_afterFirstReset.at(g.name), g_atStart.at(g.name));
    }
    g.change();
    // If the change left the text as it was, the comparison after the reset would pass even when
    // the reset skipped this global. For keyallowBack the text has to go from "1" to "0".
    ASSERT_NE(g.value(), g_afterFirstReset.at(g.name)) << "the change must show";
  }
  resetState();
  for (const Global& g : globals()) EXPECT_EQ(g.value(), g_afterFirstReset.at(g.name)) << g.name;
}
