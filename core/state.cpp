/*
 * Defines the game's global records and switches and puts them back to their start values. Plain
 * values such as sfx and gametitle are given both at the definition and in resetState, so a change
 * has to be made in both places. The palettes and the ten-entry feature lists are filled only by
 * resetState, which has to run before they are used.
 */
#include "core/state.h"

#include "core/settings.h"

Player player;
Constants constants;
OneBased<Category> categories;
OneBased<ShopItem> shopitems;
OneBased<Palette> theme;
OneBased<TopApp> topapps;
NewApp newapp;
OneBased<int> newfeatures;
OneBased<int> oldfeatures;

int sfx = 1;
int music = 1;
int vibrate = 1;
std::string gametitle = "Ovrelund";
Platform whichPlatform = Platform::android;
std::string fontname = "chava.regular.ttf";
int goffsetY = 0;
bool isOnline = false;
bool loggedIntoGC = false;
int availableChannel = 0;
timers::Handle timerMenu;
int ovID = ovid::kNone;
bool keyallowBack = true;
bool keyconfirmQuit = false;
bool keyconfirmBuy = false;
bool keyconfirmGame = false;
bool addingxp = false;
bool animatingobject = false;

const char* platformName(Platform p) {
  return p == Platform::ios ? "ios" : "android";
}

void resetState(const StartOptions& options) {
  player = Player{};
  constants = Constants{};
  categories.clear();
  shopitems.clear();
  theme = buildThemes();
  topapps.clear();
  newapp = NewApp{};
  newfeatures.assign(10, 0);
  oldfeatures.assign(10, 0);

  sfx = 1;
  music = 1;
  vibrate = 1;
  gametitle = "Ovrelund";
  whichPlatform = options.platform;
  fontname = options.platform == Platform::ios ? "Chava" : "chava.regular.ttf";
  goffsetY = options.screenHeightPixels == 2436 ? 32 : 0;
  isOnline = false;
  loggedIntoGC = false;
  availableChannel = 0;
  timerMenu = timers::Handle{};
  ovID = ovid::kNone;
  keyallowBack = true;
  keyconfirmQuit = false;
  keyconfirmBuy = false;
  keyconfirmGame = false;
  addingxp = false;
  animatingobject = false;

  // Leaves the store unloaded, so Settings::save refuses to write until load() has run and the
  // fresh state cannot replace the file on disk.
  settings.reset();
}
