#include "progression/shop_purchase.h"

#include <string>
#include <utility>
#include <vector>

#include "core/catalogue.h"
#include "core/save_keys.h"
#include "core/settings.h"
#include "core/stars.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "progression/shop_rows.h"

namespace {

using Saves = std::vector<std::pair<std::string, Value>>;

void openPage(int index) {
  std::string url = offerPage(index);
  if (url.empty()) {
    debuglog::print("No page set for the offer of row " + std::to_string(index));
    return;
  }
  device::openUrl(url);
}

PurchaseOutcome takeOffer(int index, const ShopItem& item) {
  player.energy += item.energy;
  player.items[index] = 1;
  settings.setMany({{playerKey(&Player::energy), static_cast<double>(player.energy)},
                    {listKey(&Player::items, index), 1}});
  if (index == constants.fbID) {
    ui::logItem("Facebook Like");
    openPage(index);
  } else if (index == constants.twitterID) {
    ui::logItem("Twitter Follow");
    openPage(index);
  } else {
    ui::logItem("Watched a video");
    if (availableChannel) audio::pause(availableChannel);
    ads::show(ads::Kind::RewardedVideo);
  }
  return {.tokens = item.energy, .awardXp = false};
}

// Every finished app sells better until the next day change, which falls back to
// lastconversionrate. Without a boost that fallback already is the current rate; an app under
// a boost (launched today) keeps its old fallback, or the day change would fall back to the
// boosted rate and make that boost permanent.
void runCampaign(Saves& saves) {
  for (int i = 1; i <= player.numapps && player.apps.has(i); ++i) {
    App& a = player.apps[i];
    if (!a.complete()) continue;
    a.conversionrate += rnd::between(1, 10);
    saves.push_back({appKey(i, &App::lastconversionrate), a.lastconversionrate});
    saves.push_back({appKey(i, &App::conversionrate), a.conversionrate});
  }
}

struct Milestones {
  int star = 0;
  int achievement = 0;
};

Milestones upgradeEffect(int index, Saves& saves) {
  Milestones m;
  if (index >= shoprow::kAppShopTier1 && index <= shoprow::kAppShopTier5) {
    player.skill_app_limit += 2;
    saves.push_back({playerKey(&Player::skill_app_limit), player.skill_app_limit});
    m.achievement = index - shoprow::kAppShopTier1 + 2;
    m.star = index == shoprow::kAppShopTier1   ? 3
             : index == shoprow::kAppShopTier3 ? 6
             : index == shoprow::kAppShopTier5 ? 9
                                               : 0;
  } else if (index == shoprow::kCampaign) {
    runCampaign(saves);
  } else if (index == shoprow::kSecondMonitor || index == shoprow::kThirdMonitor ||
             index == shoprow::kFourthMonitor) {
    // The monitors make coding stints shorter, down to 10 and no further.
    if (player.skill_code > 10) {
      player.skill_code -= 5;
      saves.push_back({playerKey(&Player::skill_code), player.skill_code});
    }
  } else if (index == shoprow::kCityView) {
    m.star = 5;
  } else if (index == shoprow::kBeachView) {
    m.star = 7;
  } else if (index == shoprow::kAllThemes) {
    if (player.themes.size() < constants.numthemes) player.themes.resize(constants.numthemes, 0);
    for (int t = 1; t <= constants.numthemes; ++t) {
      player.themes[t] = 1;
      saves.push_back({listKey(&Player::themes, t), 1});
    }
  }
  return m;
}

}  // namespace

PurchaseOutcome applyPurchase(int index) {
  if (!shopitems.has(index) || !player.items.has(index) || itemTaken(index)) return {};
  const ShopItem& item = shopitems[index];
  switch (item.itemtype) {
    case ItemType::FreeReward:
      return takeOffer(index, item);
    case ItemType::Heading:
      return {};  // a band over a section: nothing to buy
    case ItemType::Upgrade:
      break;
  }

  // One write for the whole purchase, so a game ended half-way never keeps the item without
  // its price, or the price without the item.
  Saves saves;
  Milestones won = upgradeEffect(index, saves);
  ui::logItem("Unlocked item " + std::to_string(index));
  player.items[index] = 1;
  player.energy -= item.energy;
  player.money -= item.price;
  player.networth -= item.price;
  saves.push_back({listKey(&Player::items, index), 1});
  saves.push_back({playerKey(&Player::energy), static_cast<double>(player.energy)});
  saves.push_back({playerKey(&Player::money), static_cast<double>(player.money)});
  saves.push_back({playerKey(&Player::networth), static_cast<double>(player.networth)});
  settings.setMany(saves);
  // Stars and achievements only once the purchase itself is on disk.
  if (won.star) setStar(won.star);
  if (won.achievement) unlockAchievement(won.achievement);
  player.xpearned = item.xp;
  return {.tokens = 0, .awardXp = true};
}
