/*
 * Builds the shared header and tab bars and keeps their figures in step with player. buildMainBars
 * creates the shapes in drawing order, gives the tabs, the header and the level figures their
 * release handlers, and returns the pointers in a MainBars. The three refresh methods copy the
 * current values of player into the text objects, so a screen calls the matching one after it
 * changes money, energy, level or experience. Nothing here watches player for changes.
 */
#include "core/main_bars.h"

#include "core/levels.h"
#include "core/state.h"
#include "core/ui.h"

namespace ui {

// The null check lets a refresh run on a default MainBars, whose text pointers are still empty.
void MainBars::refreshMoney() {
  if (money) money->setText(addCommas(static_cast<double>(player.money)));
}

void MainBars::refreshEnergy() {
  if (energy) energy->setText(addCommas(static_cast<double>(player.energy)));
}

void MainBars::refreshLevel() {
  if (level) level->setText(std::to_string(player.level));
  if (xp) xp->setText(std::to_string(player.startxp) + "/" + std::to_string(player.nextxp));
}

MainBars buildMainBars(display::Group* parent, Tab current, MainBarsActions actions) {
  MainBars b;
  const Palette& p = palette();
  double w = display::contentWidth(), h = display::contentHeight();
  b.group = display::newGroup(parent);
  b.headerHeight = 32 + goffsetY;

  // Tab bar: three equal tabs in the theme's three shades.
  static const char* icons[3] = {"art/icon_apps.png", "art/icon_charts.png", "art/icon_shop.png"};
  static const char* ids[3] = {"tab_apps", "tab_charts", "tab_shop"};
  const Color* shades[3] = {&p.gray3, &p.gray2, &p.gray1};
  double tw = w / 3, ty = h - b.tabHeight / 2;
  // A tab's centre is half a tab past its left edge: with w 300, tw is 100 and the centres fall at
  // 50, 150 and 250. The index also becomes the Tab value, so icons, ids and shades must keep the
  // order of that enum.
  for (int i = 0; i < 3; ++i) {
    display::Rect* tab = display::newRect(b.group, tw * i + tw / 2, ty, tw, b.tabHeight);
    tab->fill = colour(*shades[i]);
    tab->id = ids[i];
    if (display::Image* icon = display::newImageRect(b.group, icons[i], 32, 32)) {
      icon->x = tab->x;
      icon->y = ty;
    }
    b.tabs[i] = tab;
    Tab which = static_cast<Tab>(i);
    makeButton(tab, {.onRelease =
                         [actions, which, current] {
                           // A release on the current tab does nothing, and an action the screen
                           // left empty is skipped.
                           if (which != current && actions.onTab) actions.onTab(which);
                         },
                     .highlight = nullptr,
                     .lit = std::nullopt,
                     .list = nullptr,
                     .click = true});
  }
  if (display::Image* ptr = display::newImage(b.group, "art/tab_ptr.png")) {
    ptr->x = tw * static_cast<int>(current) + tw / 2;
    // Puts the pointer's foot 2 units inside the tab bar: with h 480 and a pointer 10 high, y is
    // 480 - 48 - 5 + 2 = 429, so the foot is at 434 and the bar starts at 432.
    ptr->y = h - b.tabHeight - ptr->height() / 2 + 2;
    ptr->id = "tab_ptr";
  }

  // Header bar: money at the left, level and experience in the middle, energy at the right.
  b.header = display::newRect(b.group, w / 2, b.headerHeight / 2, w, b.headerHeight);
  b.header->fill = bandColour(p.gray1);
  b.header->id = "header";
  makeButton(b.header, {.onRelease =
                            [actions] {
                              if (actions.onHeader) actions.onHeader();
                            },
                        .highlight = nullptr,
                        .lit = colour(p.gray2),
                        .list = nullptr,
                        .click = true});
  // Middle of the 32 units below goffsetY: an offset of 20 gives 36, with the level at 29 and the
  // experience at 43.
  double cy = goffsetY + 16;
  if ((b.coinIcon = display::newImage(b.group, "art/icon_coin.png"))) {
    b.coinIcon->x = 14;
    b.coinIcon->y = cy;
  }
  b.money = text(b.group, "", 28, cy, 14, p.textyellow, display::Align::Left);
  b.money->id = "money";
  if ((b.energyIcon = display::newImage(b.group, "art/icon_energy.png"))) {
    b.energyIcon->x = w - 14;
    b.energyIcon->y = cy;
  }
  b.energy = text(b.group, "", w - 28, cy, 14, p.textgreen, display::Align::Right);
  b.energy->id = "energy";
  b.level = text(b.group, "", w / 2, cy - 7, 12, p.textwhite);
  b.level->id = "level";
  b.xp = text(b.group, "", w / 2, cy + 7, 10, p.textwhite);
  b.xp->id = "xp";
  // The figures take their own touches so the header bar's action does not run under them.
  display::Rect* figures = display::newRect(b.group, w / 2, cy, 70, 32);
  figures->fill = {0, 0, 0, 0};
  // The fill is fully transparent, so the rect is marked to take touches all the same.
  figures->isHitTestable = true;
  figures->id = "level_figures";
  makeButton(figures, {.onRelease =
                           [actions] {
                             if (actions.onLevel) actions.onLevel();
                           },
                       .highlight = nullptr,
                       .lit = std::nullopt,
                       .list = nullptr,
                       .click = true});
  // The texts were created empty, so they get their first figures here, once all of them exist.
  b.refreshMoney();
  b.refreshEnergy();
  b.refreshLevel();
  return b;
}

}  // namespace ui
