#include "progression/shop_rows.h"

#include "core/catalogue.h"

bool itemTaken(int index) {
  return player.items.has(index) && player.items[index] == 1;
}

namespace {

// The row that must be taken before `index` is offered, 0 for none.
int requiredRow(int index) {
  switch (index) {
    case 9:
      return 8;  // AppShop tiers, one after the other
    case 10:
      return 9;
    case 11:
      return 10;
    case 12:
      return 11;
    case 15:
      return 14;  // monitors
    case 23:
      return 15;
    case 24:
      return 14;
    case 16:
      return 21;  // window views
    case 22:
      return 16;
    case 18:
      return 17;  // pets
    case 20:
      return 3;  // marketing course first
    case 26:
      return 3;
    case 27:
      return 13;
    default:
      return 0;
  }
}

bool appOneBoosted() {
  if (player.numapps < 1 || !player.apps.has(1)) return false;
  const App& a = player.apps[1];
  return a.conversionrate != a.lastconversionrate;
}

bool conditionHolds(int index, bool videoLoaded) {
  if (index == constants.videoadID) return videoLoaded;
  if (index == constants.freeenergy) {
    return !itemTaken(constants.fbID) || !itemTaken(constants.twitterID) ||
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
    if (item.unlockon >= player.level + 1 || itemTaken(index)) continue;
    if (!conditionHolds(index, videoLoaded)) continue;
    rows.push_back(OfferedRow{item, index});
  }
  return rows;
}
