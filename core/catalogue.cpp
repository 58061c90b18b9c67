/*
 * Builds the two game catalogues in memory, then reads the player's saved progress against them.
 * initData runs the builders first, because the size of the new lists sets both the length of the
 * player's lists and the range a saved count may have. Saved values that are absent or refused
 * become defaults, gathered in one change list that is written at the end. The lists count from 1,
 * so a category's or row's position is also its position in the save. The small lookups at the end
 * turn numbers into kinds, rules, ownership and category names.
 */
#include "core/catalogue.h"

#include <climits>
#include <cmath>

#include "core/app_record.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/state.h"

namespace {

struct FeatureRow {
  const char* name;
  int complexity;
  int cost;
};

// Splits the rows into three parallel lists that grow together, so one index gives a feature's
// name, complexity and cost.
Category makeCategory(std::initializer_list<FeatureRow> rows) {
  Category c;
  for (const auto& r : rows) {
    c.feature.push_back(r.name);
    c.complexity.push_back(r.complexity);
    c.cost.push_back(r.cost);
  }
  return c;
}

// The order here is the category number: it must match the names in getCategory and the saved
// catfeatures entries. A category needs at least three features, since three is both the lowest
// count initData accepts and its fallback.
void buildCategories() {
  // initData runs twice per start-up; without the clear the second run would append five more
  // categories.
  categories.clear();
  // Category 1 has eight features, so its saved count may run from 3 to 8; the other four have
  // seven. Numbers belong to the row, not the feature name: In-App Items cost 400 here and 200
  // elsewhere.
  categories.push_back(makeCategory({{"Action/Arcade", 3, 200},
                                     {"Puzzle/Strategy", 3, 200},
                                     {"Online Leaderboards", 3, 200},
                                     {"3D graphics", 5, 400},
                                     {"Cloud Integration", 3, 200},
                                     {"Augmented Reality", 5, 400},
                                     {"In-App Items", 3, 400},
                                     {"Interstitial Ads", 3, 200}}));
  categories.push_back(makeCategory({{"Camera Basics", 3, 200},
                                     {"Intuitive UI/UX", 4, 300},
                                     {"Photo Filters", 4, 300},
                                     {"Social Hooks", 3, 200},
                                     {"Cloud Integration", 3, 200},
                                     {"In-App Items", 3, 200},
                                     {"Interstitial Ads", 3, 200}}));
  categories.push_back(makeCategory({{"Intuitive UI/UX", 4, 300},
                                     {"Content Management", 4, 300},
                                     {"User Registration", 3, 200},
                                     {"Social Hooks", 3, 200},
                                     {"High resolution photos", 3, 200},
                                     {"In-App Items", 3, 200},
                                     {"Interstitial Ads", 3, 200}}));
  categories.push_back(makeCategory({{"Intuitive UI/UX", 4, 300},
                                     {"Online Database", 3, 200},
                                     {"User Registration", 3, 200},
                                     {"Social Networking", 3, 200},
                                     {"High resolution photos", 3, 200},
                                     {"In-App Items", 3, 200},
                                     {"Interstitial Ads", 3, 200}}));
  categories.push_back(makeCategory({{"Intuitive UI/UX", 4, 300},
                                     {"Content Management", 3, 200},
                                     {"CSS Integration", 3, 200},
                                     {"Social Networking", 3, 200},
                                     {"Backend Support", 4, 300},
                                     {"In-App Items", 3, 200},
                                     {"Interstitial Ads", 3, 200}}));
}

constexpr const char* kCosts = "This item costs:";
constexpr const char* kGives = "You will receive:";

// Energy, xp and unlockon are neighbouring ints passed by position, so swapping two of them in a
// row would still compile.
ShopItem upgrade(const char* title1, const char* title2, int64_t price, int energy, int xp, int unlockon,
                 const char* icon, const char* caption2 = "") {
  return ShopItem{title1, title2, kCosts, caption2, price, energy, xp, unlockon, ItemType::Upgrade, icon};
}

ShopItem heading(const char* title, int unlockon, const char* icon = "") {
  return ShopItem{title, "", "", "", 0, 0, 0, unlockon, ItemType::Heading, icon};
}

// The energy is stored as a positive number, just like a cost; only the kind, through itemRules,
// says that it is given. Price and xp are 0, and unlockon is fixed at 1.
ShopItem reward(const char* title1, const char* title2, int energy, const char* icon) {
  return ShopItem{title1, title2, kGives, "", 0, energy, 0, 1, ItemType::FreeReward, icon};
}

// The numbers behind this table are explained in docs/balance.md. A row's index is its
// identity (its saved owned-flag and its effect in the shop), so rows are only ever appended.
void buildShop() {
  // Without this, the second run would append to 31 existing rows and the indices noted below
  // would be wrong: freeenergy would become 59 instead of 28.
  shopitems.clear();
  // 1-5
  shopitems.push_back(heading("Available Upgrades", 0));
  // Row 2 reads as price 100, energy 1, xp 5, unlockon 1.
  shopitems.push_back(upgrade("Book: Advanced C+++", "for Noobs", 100, 1, 5, 1, "art/shop_icon_book.png"));
  shopitems.push_back(
      upgrade("Online Course on App", "Marketing", 200, 2, 10, 1, "art/shop_icon_online.png"));
  shopitems.push_back(upgrade("Book: The UI/UX Design", "Process", 150, 1, 7, 2, "art/shop_icon_book.png"));
  shopitems.push_back(
      upgrade("Books: Meditation for", "Busy People", 200, 1, 10, 4, "art/shop_icon_book.png"));
  // 6-12
  shopitems.push_back(upgrade("Certified Developer", "Wall Badge", 300, 1, 10, 3, "art/shop_icon_badge.png"));
  shopitems.push_back(upgrade("Desk Robot", "Assistant", 2000, 2, 30, 8, "art/shop_icon_robot.png"));
  // Rows 8 to 12 share their first title and differ in the second. The capacities named there rise
  // by two, from 7 to 15, in step with the caption, so the texts have to change together.
  shopitems.push_back(upgrade("AppShop Account:", "Bronze (7 apps)", 500, 2, 20, 3,
                              "art/shop_icon_appshop.png", "Room for 2 more apps"));
  shopitems.push_back(upgrade("AppShop Account:", "Silver (9 apps)", 1500, 3, 40, 6,
                              "art/shop_icon_appshop.png", "Room for 2 more apps"));
  shopitems.push_back(upgrade("AppShop Account:", "Gold (11 apps)", 5000, 4, 70, 10,
                              "art/shop_icon_appshop.png", "Room for 2 more apps"));
  shopitems.push_back(upgrade("AppShop Account:", "Platinum (13 apps)", 15000, 5, 100, 12,
                              "art/shop_icon_appshop.png", "Room for 2 more apps"));
  shopitems.push_back(upgrade("AppShop Account:", "Diamond (15 apps)", 100000, 6, 210, 20,
                              "art/shop_icon_appshop.png", "Room for 2 more apps"));
  // 13-19
  shopitems.push_back(
      upgrade("Ergonomic Chair", "for Long Nights", 1800, 2, 30, 8, "art/shop_icon_chair.png"));
  shopitems.push_back(upgrade("Second Monitor", "for Faster Coding", 1200, 2, 30, 6,
                              "art/shop_icon_monitor.png", "Code faster: shorter stints"));
  shopitems.push_back(upgrade("Third Monitor", "for Faster Coding", 4000, 3, 50, 10,
                              "art/shop_icon_monitor.png", "Code faster: shorter stints"));
  shopitems.push_back(upgrade("Window View:", "The City", 6000, 3, 60, 10, "art/shop_icon_window.png"));
  shopitems.push_back(upgrade("Pet Turtle", "for the Desk", 400, 1, 15, 4, "art/shop_icon_turtle.png"));
  shopitems.push_back(upgrade("Pet Iguana", "on the Wall", 3500, 2, 40, 11, "art/shop_icon_iguana.png"));
  shopitems.push_back(upgrade("Office Plant", "under the Window", 350, 1, 15, 4, "art/shop_icon_plant.png"));
  // 20-27
  shopitems.push_back(upgrade("Marketing Campaign", "for All Apps", 750, 1, 15, 8,
                              "art/shop_icon_campaign.png", "Every finished app sells more today"));
  shopitems.push_back(
      upgrade("Patterned Wallpaper", "for the Studio", 800, 1, 20, 6, "art/shop_icon_wallpaper.png"));
  shopitems.push_back(upgrade("Window View:", "The Beach", 40000, 4, 150, 15, "art/shop_icon_window.png"));
  // Continues the monitors of rows 14 and 15, but as row 23; placing it beside them would shift
  // the saved flags of the rows between.
  shopitems.push_back(upgrade("Fourth Monitor", "for Fastest Coding", 25000, 4, 100, 15,
                              "art/shop_icon_monitor.png", "Code faster: shorter stints"));
  shopitems.push_back(
      upgrade("Peach Floor Paint", "for the Studio", 3000, 2, 40, 11, "art/shop_icon_floor.png"));
  shopitems.push_back(upgrade("All Colour Themes", "for the Whole Game", 10000, 3, 60, 12,
                              "art/shop_icon_themes.png", "Pick them in the options"));
  shopitems.push_back(upgrade("Coffee with an", "App Marketer", 4500, 2, 40, 11, "art/shop_icon_coffee.png"));
  shopitems.push_back(
      upgrade("Standing Desk", "for Healthy Coding", 8000, 3, 60, 12, "art/shop_icon_desk.png"));
  // 28-31: the free-energy section
  shopitems.push_back(heading("Free Energy", 1, "art/shop_icon_energy.png"));
  // The size just after a push is the index of the row pushed, here 28. This line and the three
  // like it below must directly follow their own row, giving 29, 30 and 31.
  constants.freeenergy = shopitems.size();
  shopitems.push_back(reward("Like our Facebook Page", "", 3, "art/shop_icon_facebook.png"));
  constants.fbID = shopitems.size();
  shopitems.push_back(reward("Follow us on Twitter", "", 3, "art/shop_icon_twitter.png"));
  constants.twitterID = shopitems.size();
  shopitems.push_back(reward("Watch a Short Video", "", 1, "art/shop_icon_video.png"));
  constants.videoadID = shopitems.size();
}

// A saved flag or count, or `fallback`, to be written back, when it is absent or unusable.
int loadCount(const std::string& key, int lo, int hi, int fallback, SaveChanges& writeBacks) {
  Value v = settings.get(key);
  // Both callers pass a lo of 0 or more, so -1 can never pass as a saved value. With a range of 3
  // to 8, a saved 4.5 fails the whole-number test, and a 9 is replaced by the fallback rather than
  // cut to 8.
  double n = v.number(-1);
  // The range first: casting a number beyond int (a hand-edited 1e300) is undefined.
  if (v.isNumber() && n >= lo && n <= hi && n == static_cast<int>(n)) return static_cast<int>(n);
  // Only noted here; the caller saves the whole list at once.
  writeBacks.emplace_back(key, fallback);
  return fallback;
}

}  // namespace

void initData() {
  // Every default written back in one rewrite: a first start killed half-way must not leave a
  // save with some of them.
  SaveChanges writeBacks;
  buildCategories();
  // Sizes the list to the catalogue and drops what an earlier run loaded, so the loop can assign
  // by index.
  player.catfeatures.assign(categories.size(), 0);
  for (int c = 1; c <= categories.size(); ++c) {
    int features = categories[c].feature.size();
    player.catfeatures[c] = loadCount(listKey(&Player::catfeatures, c), 3, features, 3, writeBacks);
  }

  buildShop();
  // A row newly appended to the shop has no saved flag yet; it loads as 0 and that 0 is written
  // back.
  player.items.assign(shopitems.size(), 0);
  for (int i = 1; i <= shopitems.size(); ++i) {
    player.items[i] = loadCount(listKey(&Player::items, i), 0, 1, 0, writeBacks);
  }
  // Called while the store still holds the old values, and before the video reset joins the list,
  // so that routine reset is not passed along as a repair.
  settings.keepBeforeRepair(writeBacks);
  // The video reward can be taken once per run.
  player.items[constants.videoadID] = 0;
  const std::string video = listKey(&Player::items, constants.videoadID);
  // The store must follow the reset in memory. If loadCount already listed this key, the second
  // entry carries the same 0.
  if (!(settings.get(video) == Value(0))) writeBacks.emplace_back(video, 0);
  // A save that needs nothing is not rewritten.
  if (!writeBacks.empty()) settings.setMany(writeBacks);
}

// NaN fails both comparisons and so gives nothing, as does a fraction such as 2.5.
std::optional<ItemType> itemTypeOf(double n) {
  // In range first: casting a number beyond int (a 1e300 in a parameter) is undefined.
  if (!(n >= INT_MIN && n <= INT_MAX) || n != std::trunc(n)) return std::nullopt;
  const auto kind = static_cast<ItemType>(static_cast<int>(n));
  // A whole number without a matching kind falls through to the empty result. A new kind must be
  // listed here to be accepted, and in itemRules to get its own rules.
  switch (kind) {
    case ItemType::Upgrade:
    case ItemType::FreeReward:
    case ItemType::Heading:
      return kind;
  }
  return std::nullopt;
}

ItemRules itemRules(ItemType kind) {
  switch (kind) {
    case ItemType::Upgrade:
      return {};
    case ItemType::FreeReward:
      return {.offer = true};
    case ItemType::Heading:
      return {.heading = true};
  }
  return {.heading = true};  // no kind at all: shown as a band, never bought
}

// The bounds test comes first, so a row outside the list is simply not owned instead of being
// read.
bool owns(int row) {
  return player.items.has(row) && player.items[row] == 1;
}

std::optional<std::string> getCategory(int n) {
  static const char* const kNames[] = {"games", "photography", "utility", "social network", "news & info"};
  // The 5 is the length of kNames; a sixth category needs a name, a higher limit here and its own
  // entry in buildCategories.
  if (n < 1 || n > 5) return std::nullopt;
  return kNames[n - 1];
}
