#pragma once
// The two fixed catalogues, app categories with their features and the shop rows, and the
// player's saved state that belongs to them (features unlocked per category, rows owned).
#include <optional>
#include <string>

#include "core/state.h"

// Builds categories and shopitems, sets the special shop indices of constants, and loads
// player.catfeatures and player.items (absent entries are written back at once). Runs twice per
// start-up.
void initData();

// "games", "photography", "utility", "social network" or "news & info" for 1..5.
std::optional<std::string> getCategory(int n);

// Shop rows by what they are; a row's index is its identity in the save, so these never move.
namespace shoprow {
inline constexpr int kBookCpp = 2;
inline constexpr int kMarketingCourse = 3;
inline constexpr int kBookUx = 4;
inline constexpr int kBookMeditation = 5;
inline constexpr int kWallBadge = 6;
inline constexpr int kDeskRobot = 7;
// The AppShop accounts, bronze to diamond, each bought after the one before.
inline constexpr int kAppShopTier1 = 8;
inline constexpr int kAppShopTier2 = 9;
inline constexpr int kAppShopTier3 = 10;
inline constexpr int kAppShopTier4 = 11;
inline constexpr int kAppShopTier5 = 12;
inline constexpr int kChair = 13;
inline constexpr int kSecondMonitor = 14;
inline constexpr int kThirdMonitor = 15;
inline constexpr int kCityView = 16;
inline constexpr int kPetTurtle = 17;
inline constexpr int kPetIguana = 18;
inline constexpr int kOfficePlant = 19;
inline constexpr int kCampaign = 20;
inline constexpr int kWallpaper = 21;
inline constexpr int kBeachView = 22;
inline constexpr int kFourthMonitor = 23;
inline constexpr int kFloorPaint = 24;
inline constexpr int kAllThemes = 25;
inline constexpr int kCoffee = 26;
inline constexpr int kStandingDesk = 27;
}  // namespace shoprow

// True when the player owns shop row `row` (bought, or the free offer taken).
bool owns(int row);

// The kind numbered `n`, or nothing when no kind has that number.
std::optional<ItemType> itemTypeOf(double n);

// What a row of a kind is. A heading is a band with its title and no button. An offer's energy
// is given, not spent (written "+3"), its button is always green and its question names the
// offer alone. An upgrade is neither: it is bought with its coins and energy, when both suffice.
struct ItemRules {
  bool heading = false;
  bool offer = false;
};
ItemRules itemRules(ItemType kind);
