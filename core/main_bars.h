#pragma once
// The header bar and tab bar that the dashboard, the charts and the shop share.
// Test ids: header, money, energy, level, xp, tab_apps, tab_charts, tab_shop.
#include <functional>
#include <string>

#include "platform/display.h"

namespace ui {

enum class Tab { Apps, Charts, Shop };

struct MainBars {
  display::Group* group = nullptr;
  display::Rect* header = nullptr;
  display::Text* money = nullptr;
  display::Text* energy = nullptr;
  display::Text* level = nullptr;
  display::Text* xp = nullptr;
  display::Image* coinIcon = nullptr;
  display::Image* energyIcon = nullptr;
  display::Rect* tabs[3] = {nullptr, nullptr, nullptr};
  double headerHeight = 32;  // plus goffsetY
  double tabHeight = 48;

  // Rewrites the figures from player.
  void refreshMoney();
  void refreshEnergy();
  void refreshLevel();
};

struct MainBarsActions {
  std::function<void(Tab)> onTab;  // a tab other than the current one was released
  std::function<void()> onHeader;  // the header bar was released (not on the level figures)
  std::function<void()> onLevel;   // the level or experience figure was released
};

// Builds both bars into `parent` (the header on top, the tabs at the bottom) with `current`
// marked by the pointer.
MainBars buildMainBars(display::Group* parent, Tab current, MainBarsActions actions);

}  // namespace ui
