#pragma once
// ov_upgradeappshop: the New-app row at the app limit. Shows the account tier the player has
// and the next one, or, at the highest limit, that no more apps are allowed.
#include "platform/scene.h"

class UpgradeAppShopOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override;

 private:
  bool closing_ = false;
};

// The AppShop tier a limit stands for: 2 for 7, 3 for 9, 4 for 11, 5 for 13, else 1.
int appShopTier(int appLimit);

void registerUpgradeAppShop();
