/*
 * Builds the shop's list by walking the catalogue from row 1 and keeping each row that passes
 * three filters in turn: level, not yet taken, and the row's own condition. The conditions read
 * the player's state, the configured social pages and videoLoaded. Nothing is cached here, so a
 * list is only right until one of these changes.
 */
#include "progression/shop_rows.h"

#include "core/catalogue.h"
#include "platform/config.h"

bool itemTaken(int index) {
  return owns(index);
}

std::string offerPage(int index) {
  if (index == constants.fbID) return config::address("social.facebookPage");
  if (index == constants.twitterID) return config::address("social.twitterPage");
  return "";
}

namespace {

// The row that must be taken before `index` is offered, 0 for none.
int requiredRow(int index) {
  // Names only the direct predecessor; longer chains follow because each link had its own: tier 3
  // waits for tier 2, which waited for tier 1.
  switch (index) {
    case shoprow::kAppShopTier2:
      return shoprow::kAppShopTier1;  // AppShop tiers, one after the other
    case shoprow::kAppShopTier3:
      return shoprow::kAppShopTier2;
    case shoprow::kAppShopTier4:
      return shoprow::kAppShopTier3;
    case shoprow::kAppShopTier5:
      return shoprow::kAppShopTier4;
    case shoprow::kThirdMonitor:
      return shoprow::kSecondMonitor;  // monitors
    case shoprow::kFourthMonitor:
      return shoprow::kThirdMonitor;
    case shoprow::kFloorPaint:
      return shoprow::kSecondMonitor;
    case shoprow::kCityView:
      return shoprow::kWallpaper;  // window views
    case shoprow::kBeachView:
      return shoprow::kCityView;
    case shoprow::kPetIguana:
      return shoprow::kPetTurtle;  // pets
    case shoprow::kCampaign:
      return shoprow::kMarketingCourse;  // marketing course first
    case shoprow::kCoffee:
      return shoprow::kMarketingCourse;
    case shoprow::kStandingDesk:
      return shoprow::kChair;
    default:
      return 0;
  }
}

bool appOneBoosted() {
  if (player.numapps < 1 || !player.apps.has(1)) return false;
  const App& a = player.apps[1];
  // A campaign raises conversionrate and leaves lastconversionrate behind, so the two differ while
  // a boost runs.
  return a.conversionrate != a.lastconversionrate;
}

bool socialOfferOpen(int index) {
  return !itemTaken(index) && !offerPage(index).empty();
}

bool conditionHolds(int index, bool videoLoaded) {
  if (index == constants.videoadID) return videoLoaded;
  if (index == constants.fbID || index == constants.twitterID) return !offerPage(index).empty();
  // The section needs at least one offer left, so unlike the rows above it must also check what is
  // taken.
  if (index == constants.freeenergy) {
    return socialOfferOpen(constants.fbID) || socialOfferOpen(constants.twitterID) ||
           (!itemTaken(constants.videoadID) && videoLoaded);
  }
  if (int before = requiredRow(index); before && !itemTaken(before)) return false;
  if (index == shoprow::kCampaign && appOneBoosted()) return false;
  return true;
}

}  // namespace

std::vector<OfferedRow> buildOfferedRows(bool videoLoaded) {
  std::vector<OfferedRow> rows;
  for (int index = 1; index <= shopitems.size(); ++index) {
    const ShopItem& item = shopitems[index];
    // At level 4 a row with unlockon 5 is skipped (5 >= 5) and one with unlockon 4 passes.
    if (item.unlockon >= player.level + 1 || itemTaken(index)) continue;
    if (!conditionHolds(index, videoLoaded)) continue;
    rows.push_back(OfferedRow{item, index});
  }
  return rows;
}
