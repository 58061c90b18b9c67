#pragma once
// m_shop, the third main screen: the offered catalogue rows with their buy buttons, the
// confirmation of each purchase, what a purchase does, and the experience it awards.
#include <vector>

#include "core/keyhandler.h"
#include "core/levels.h"
#include "core/main_bars.h"
#include "core/shop_hooks.h"
#include "platform/display.h"
#include "platform/scene.h"
#include "progression/shop_rows.h"

class ShopScene : public BackKeyScene, public ShopHooks {
 public:
  void create(const scene::Params& params) override;
  void destroy() override;

  void purchaseItem() override;
  void purchaseCancelled() override;

 private:
  enum class Outcome { Waiting, Confirmed, Cancelled };

  bool busy() const { return addingxpOrAnimating(); }
  static bool addingxpOrAnimating();
  void leaveFor(const char* name, scene::Options options);
  void buildList();
  void buildRow(display::Group* content, display::ScrollList* list, const OfferedRow& row, double y,
                double h);
  void buyTapped(const OfferedRow& row);
  void trackPurchase();
  void awardFinished(bool leveledUp, const Unlocks& unlocked);
  void showLevelUp(const Unlocks& unlocked);
  void tick();

  ui::MainBars bars_;
  display::Weak<display::Group> listLayer_, effects_;
  std::vector<OfferedRow> rows_;
  Outcome outcome_ = Outcome::Waiting;
  timers::Handle track_;
};

void registerShop();
