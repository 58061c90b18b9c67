#pragma once
// The two fixed catalogues, app categories with their features and the shop rows, and the
// player's saved state that belongs to them (features unlocked per category, rows owned).
#include <optional>
#include <string>

// Builds categories and shopitems, sets the special shop indices of constants, and loads
// player.catfeatures and player.items (absent entries are written back at once). Runs twice per
// start-up.
void initData();

// "games", "photography", "utility", "social network" or "news & info" for 1..5.
std::optional<std::string> getCategory(int n);

// Shop rows with a role the shop and the coding room rely on.
namespace shoprow {
inline constexpr int kAppShopTier1 = 8;
inline constexpr int kAppShopTier5 = 12;
inline constexpr int kCityView = 16;
inline constexpr int kCampaign = 20;
inline constexpr int kBeachView = 22;
inline constexpr int kAllThemes = 25;
}  // namespace shoprow
