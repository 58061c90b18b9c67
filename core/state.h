#pragma once
// The game's records: plain global data that every screen reads and changes directly. Values
// that must outlive the process are written with settings.set under the key core/save_keys.h
// forms from their place here ("player.money", "player.apps[3].title"); see core/settings.h.
//
// Whole numbers that stay small (levels, flags, slots, percentages) are `int`; amounts that
// grow without a natural bound (money, experience, downloads, sales) are `int64_t`. Lists the
// game numbers from 1 are OneBased, so `player.apps[3]` here is "player.apps[3]" on disk.
#include <cstdint>
#include <string>

#include "core/one_based.h"
#include "core/themes.h"
#include "platform/display.h"
#include "platform/motion.h"

// One app of the player's, slot 1..numapps of player.apps.
struct App {
  std::string title;
  std::string appicon;  // "app" + number + ".png" in the documents folder, or "" for the default
  int category = 0;     // 1..5
  int complexity = 0;
  int progress = 0;  // complete, and on sale, exactly when progress == complexity
  int bugs = 0;
  int price = 0;
  int64_t cost = 0;
  int iap = 0;
  int ads = 0;
  int conversionrate = 0;
  int lastconversionrate = 0;
  int64_t downloads = 0;
  int64_t sales = 0;
  int64_t adrevenue = 0;
  int64_t rating = 0;  // sum of all star ratings
  int64_t numratings = 0;
  int lifectr = 0;
  int lifespan = 0;
  int toprank = 0;
  OneBased<int> feature = OneBased<int>(10, 0);
  bool solditem = false;  // not saved

  bool complete() const { return progress == complexity; }
  bool operator==(const App&) const = default;
};

struct Player {
  std::string name;
  std::string uid;
  std::string installkey;  // this install's key on the board; a secret, never logged
  std::string joined;
  int64_t money = 0;
  int64_t networth = 0;
  int64_t energy = 5;
  int level = 1;
  int64_t xp = 0;
  int64_t startxp = 0;
  int64_t nextxp = 0;
  int64_t xpearned = 0;  // not saved
  int skill_price = 2;
  int skill_code = 25;
  int skill_cat_limit = 3;
  int skill_app_limit = 5;
  int numapps = 0;
  int64_t numruns = 0;
  int rateapp = 0;
  int64_t playtime = 0;
  std::string lastlogin;
  int lastday = 0;       // 0 until loaded: absent
  int64_t timegone = 0;  // not saved
  int theme = 1;
  int login = 0;
  int tutorial = 0;
  int tutorial2 = 0, tutorial3 = 0, tutorial4 = 0, tutorial5 = 0, tutorial6 = 0, tutorial7 = 0, tutorial8 = 0,
      tutorial9 = 0;
  int showovrelund = 0;
  int adctr = 0;
  int64_t appphotoID = 1;
  int whichdaysales = 1;

  // Flags of the screen flow, never saved.
  bool sold = false;
  bool appcomplete = false;
  int curappID = 1;
  int itemID = 0;
  int apptodelete = 0;
  bool togglegraph = false;
  display::Weak<display::Object> capture;  // the blurred backdrop; empties when its screen goes
  bool fromgame = false;
  bool tutorialactive = false;
  bool suspended = false;  // between a suspend and the next resume or start

  OneBased<App> apps;
  OneBased<int64_t> daysales;   // 7 after loading
  OneBased<int> starsunlocked;  // 10 after loading
  OneBased<int> themes;         // 6 after loading
  OneBased<int> items;          // one per shop row after initData
  OneBased<int> catfeatures;    // one per category after initData
};

struct Constants {
  std::string vernum = "1.0.2";
  int apptitlelimit = 14;
  int timedelimiter = 10;
  int rowspacing = 2;
  int rowbtn_width = 46;
  int maxFeatures = 10;
  int conversionrate_limit = 20;
  int appshopfeature = 55;
  int applifespan = 8;
  int numthemes = 6;
  // Indices of the shop's special rows; initData sets them when it builds the catalogue.
  int fbID = 0;
  int twitterID = 0;
  int videoadID = 0;
  int freeenergy = 0;
};

struct Category {
  OneBased<std::string> feature;
  OneBased<int> complexity;
  OneBased<int> cost;
};

// Kinds of shop row (`itemtype`), by the numbers the catalogue and the purchase question give
// them. What each kind is on screen and in a purchase is decided by switches over every kind
// (itemRules, applyPurchase), so a new kind does not build until each has given it its place.
enum class ItemType : int { Upgrade = 1, FreeReward = 97, Heading = 99 };

// What ovID holds: the dashboard's own overlays, which its back key closes, by the numbers the
// driver answers. A new one goes just before kEnd with the next number; isOverlay counts it in.
namespace ovid {
enum Id : int {
  kNone = 0,
  kDeleteQuestion = 1,
  kOfflineEarnings = 2,
  kAppComplete = 3,
  kLevelUp = 4,
  kLaunch = 5,
  kEnd  // one past the last
};
// True for one of the overlays above (not kNone).
inline bool isOverlay(int id) {
  return id > kNone && id < kEnd;
}
}  // namespace ovid

struct ShopItem {
  std::string title1, title2, caption, caption2;
  int64_t price = 0;
  int energy = 0;
  int xp = 0;
  int unlockon = 0;
  ItemType itemtype = ItemType::Heading;
  std::string icon;
};

// One row of the online chart, in the order the board listed it.
struct TopApp {
  std::string appname;
  std::string devname;
};

// The wizard's record of the app being designed. Not saved, never cleared.
struct NewApp {
  int appID = 0;
  bool update = false;
  std::string oldtitle;
  std::string title;
  int category = 0;
  int complexity = 0;
  int64_t cost = 0;
  int iap = 0;
  int ads = 0;
  std::string icon;
  int price = 0;
};

// The two platforms the game branches on. The driver's --platform option and the settings of
// the build (config/android.json, config/ios.json) use the lowercase names of platformName().
enum class Platform { android, ios };
const char* platformName(Platform p);  // "android" or "ios"

extern Player player;
extern Constants constants;
extern OneBased<Category> categories;
extern OneBased<ShopItem> shopitems;
extern OneBased<Palette> theme;
extern OneBased<TopApp> topapps;
extern NewApp newapp;
extern OneBased<int> newfeatures;  // 10 entries, 0 or 1
extern OneBased<int> oldfeatures;  // 10 entries, 0 or 1

// Run-time globals. Switches are saved under their bare names ("sfx", "music", "vibrate").
extern int sfx;
extern int music;
extern int vibrate;
extern std::string gametitle;
extern Platform whichPlatform;
extern std::string fontname;
extern int goffsetY;
extern bool isOnline;
extern bool loggedIntoGC;
extern int availableChannel;      // 0: no music playing
extern timers::Handle timerMenu;  // empty while no main screen's refresh timer runs
// Which of the dashboard's own overlays shows, one of ovid:: (the driver answers the number).
extern int ovID;
extern bool keyallowBack;
extern bool keyconfirmQuit;
extern bool keyconfirmBuy;
extern bool keyconfirmGame;
extern bool addingxp;
extern bool animatingobject;

struct StartOptions {
  Platform platform = Platform::android;
  int screenHeightPixels = 0;  // 2436 gives the taller top bar
};

// Recreates every global above with its start value, builds the palettes and empties the save
// store in memory (the file is not touched). The start-up, the driver and tests call it, so
// nothing carries over from one game to the next.
void resetState(const StartOptions& options = {});
