// The dashboard's scrolling list: the stats panel, one row per app and the New-app row. Rows and
// the panel are built once per buildAppList; the one-second tick only rewrites them in place.
#include <algorithm>
#include <cstdio>

#include "core/app_icon.h"
#include "core/catalogue.h"
#include "core/levels.h"
#include "core/overlay_parts.h"
#include "core/stars.h"
#include "core/state.h"
#include "core/ui.h"
#include "dashboard/m_menu.h"

namespace {

// The offsets inside a row, from y + 14 for the bug badge to y + 68 for the rating stars, are
// fixed numbers that assume this height, so a change here means moving them too.
constexpr double kRowHeight = 80;
constexpr double kStarStrip = 30;
constexpr double kTitleStrip = 20;
constexpr double kChartHeight = 84;  // 60 for the tallest bar, the rest for its amount
const display::Color kGreyed{0.35, 0.35, 0.35, 1};

std::string twoDecimals(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  return buf;
}

// Starts from 0, so with no sales on record it gives 0, and refreshStats then hides the bars
// instead of dividing by it.
int64_t largestDaySales() {
  int64_t m = 0;
  for (int64_t d : player.daysales) m = std::max(m, d);
  return m;
}

}  // namespace

// Throws the old list away and builds a new one from the player's data. It runs on entry, when the
// stats panel is toggled and after an app is deleted, since each of these can move rows or change
// which app a row's captured number stands for.
void MenuScene::buildAppList() {
  if (display::ScrollList* old = list_.get()) old->removeSelf();
  // Dropping the old handles matters even when the panel is not rebuilt: refreshStats takes an
  // empty group to mean there is nothing to update.
  stats_ = StatsPanel{};
  // App numbers start at 1, so three apps need four slots, 0 to 3. Fresh rows also forget the old
  // campaign marks; a mark still held would stop paintCampaignMark from adding one to the new row.
  rows_.assign(static_cast<std::size_t>(player.numapps) + 1, Row{});
  double w = display::contentWidth(), h = display::contentHeight();
  double gap = constants.rowspacing;
  double top = bars_.headerHeight + gap;
  // Leaves one gap under the header and one above the tab bar. With a screen 480 high, bars of 50
  // and a gap of 2, the list starts at 52 and is 376 high, ending at 428 where the tabs begin at
  // 430.
  double height = h - bars_.tabHeight - gap - top;
  display::ScrollList* list = display::newScrollList(view(), 0, top, w, height);
  list->id = "app_list";
  // Must be stored before any row is built, because the buttons below take list_.get() as the list
  // that receives their drags.
  list_ = list;
  // The list sits under the header and tabs; effects fly over everything.
  if (bars_.group) bars_.group->toFront();
  if (display::Group* fx = effects_.get()) fx->toFront();
  // A backdrop laid for an overlay stays over everything of the screen, effects included.
  if (display::Object* backdrop = player.capture.get(); backdrop && backdrop->parent() == view())
    backdrop->toFront();

  display::Group* content = list->content();
  // The top edge of the next piece, in the content's coordinates. The panel moves it on by 30 + 20
  // + 84 and a gap, so with a gap of 2 the first app row starts at 136 and the second at 218;
  // without the panel the first starts at 0.
  double y = 0;
  if (player.togglegraph) buildStatsPanel(content, y);
  for (int i = 1; i <= player.numapps; ++i) {
    buildRow(content, i, y);
    y += kRowHeight + gap;
  }
  buildNewAppRow(content, y);
  y += kRowHeight + gap;
  // The gap below the last row keeps it clear of the tab bar when scrolled to the end.
  display::Rect* end = display::newRect(content, w / 2, y, w, gap);
  end->fill = {0, 0, 0, 0};
}

// Lays out three bands from y downwards and moves y past them, including the gap before the first
// row. Stars, title and bars are created without their values; the closing refreshStats fills them
// in, so the handles must all be stored by then and player.togglegraph must be on.
void MenuScene::buildStatsPanel(display::Group* content, double& y) {
  const Palette& p = ui::palette();
  double w = display::contentWidth();
  display::Group* g = display::newGroup(content);
  g->id = "stats_panel";
  stats_.group = g;

  display::Rect* strip = display::newRect(g, w / 2, y + kStarStrip / 2, w, kStarStrip);
  strip->fill = ui::colour(p.gray4);
  // Ten equal cells, with a star in the middle of each and a dot on each border between two. At a
  // width of 320 the step is 32: star 1 sits at 16, dot 1 at 32 and star 2 at 48.
  double step = w / 10;
  for (int n = 1; n <= 10; ++n) {
    double sx = step * (n - 0.5), sy = y + kStarStrip / 2;
    // A star is two images: a half-transparent outer one that takes the touch, and a smaller one
    // on top that refreshStats shows once the star is won. The code allows for either failing to
    // load, and later updates skip an empty handle.
    display::Image* outer = display::newImageRect(g, "art/icon_star.png", 24, 24);
    display::Image* inner = display::newImageRect(g, "art/icon_star.png", 14, 14);
    if (outer) {
      outer->x = sx;
      outer->y = sy;
      outer->alpha = 0.5;
      outer->id = "star" + std::to_string(n);
      ui::makeButton(outer, {.onRelease = [this, n] { onStarTouched(n); },
                             .highlight = nullptr,
                             .lit = std::nullopt,
                             .list = list_.get(),
                             .click = true});
    }
    if (inner) {
      inner->x = sx;
      inner->y = sy;
      inner->id = "star" + std::to_string(n) + "_won";
    }
    stats_.outer[n - 1] = outer;
    stats_.inner[n - 1] = inner;
    if (n < 10) {
      if (display::Image* dot = display::newImageRect(g, "art/icon_dot.png", 4, 4)) {
        dot->x = step * n;
        dot->y = sy;
        dot->id = "dot" + std::to_string(n);
        stats_.dots[n - 1] = dot;
      }
    }
  }
  y += kStarStrip;

  display::Rect* titleBg = display::newRect(g, w / 2, y + kTitleStrip / 2, w, kTitleStrip);
  titleBg->fill = ui::bandColour(p.gray3);
  display::Text* title = ui::text(g, "", w / 2, y + kTitleStrip / 2, 11, p.textwhite);
  title->id = "stats_title";
  stats_.title = title;
  y += kTitleStrip;

  display::Rect* chartBg = display::newRect(g, w / 2, y + kChartHeight / 2, w, kChartHeight);
  chartBg->fill = ui::bandColour(p.gray5);
  // The line the bars stand on, 78 points below the top of the band. The tallest bar takes 60 of
  // them, which leaves 18 above it for its amount.
  stats_.chartBase = y + kChartHeight - 6;
  double slot = w / 7;
  for (int k = 1; k <= 7; ++k) {
    display::Rect* bar = display::newRect(g, slot * (k - 0.5), stats_.chartBase, slot * 0.6, 1);
    // Makes y the bottom edge, so that a new height in refreshStats grows the bar upwards from the
    // base line.
    bar->anchorY = 1;
    bar->fill = ui::colour(p.green);
    bar->id = "bar" + std::to_string(k);
    display::Text* amount = ui::text(g, "", bar->x, stats_.chartBase, 8, p.textwhite);
    amount->anchorY = 1;
    amount->id = "bar" + std::to_string(k) + "_amount";
    stats_.bars[k - 1] = bar;
    stats_.amounts[k - 1] = amount;
  }
  y += kChartHeight + constants.rowspacing;
  refreshStats();
}

// Rewrites the existing panel in place, after sales, after a star won during the experience award
// and from the tutorial. With the panel hidden it does nothing, so callers need not check.
void MenuScene::refreshStats() {
  if (!player.togglegraph || !stats_.group) return;
  display::Color yellow = ui::colour(ui::palette().textyellow);
  for (int n = 1; n <= 10; ++n) {
    bool won = starWon(n);
    if (display::Image* o = stats_.outer[n - 1].get()) o->tint = won ? yellow : display::Color{};
    if (display::Image* in = stats_.inner[n - 1].get()) {
      in->isVisible = won;
      in->tint = yellow;
    }
    if (n < 10) {
      if (display::Image* d = stats_.dots[n - 1].get()) {
        // Dot n follows star n alone, so it shows even when the star to its right is not yet won.
        d->isVisible = won;
        d->tint = yellow;
      }
    }
  }
  if (display::Text* t = stats_.title.get()) {
    t->setText("7 day sales (Net Worth: " + addCommas(static_cast<double>(player.networth)) + ")");
  }
  int64_t m = largestDaySales();
  for (int k = 1; k <= 7; ++k) {
    // A day without an entry counts as 0 and its bar and amount are hidden.
    int64_t amount = player.daysales.has(k) ? player.daysales[k] : 0;
    display::Rect* bar = stats_.bars[k - 1].get();
    display::Text* label = stats_.amounts[k - 1].get();
    bool shown = amount > 0 && m > 0;
    // Scales each day against the best one, which gets the full 60 points: with a best day of 400,
    // a day of 100 is 15 high. The shown test also keeps a zero maximum out of the division.
    double height = shown ? static_cast<double>(amount) * 60.0 / static_cast<double>(m) : 1;
    if (bar) {
      bar->isVisible = shown;
      bar->setSize(bar->width(), height);
    }
    if (label) {
      label->isVisible = shown;
      label->setText(shown ? addCommas(static_cast<double>(amount)) : "");
      // The label's bottom edge goes 1 point above the bar, so a bar 15 high puts it 16 above the
      // base line.
      label->y = stats_.chartBase - height - 1;
    }
  }
}

// Draws app i with its top edge at y and records in rows_[i] what later updates need. An app in
// progress returns early with only a continue button; its sales, rating and campaign handles stay
// empty, which the refresh methods take as nothing to do.
void MenuScene::buildRow(display::Group* content, int i, double y) {
  const Palette& p = ui::palette();
  const App& app = player.apps[i];
  double w = display::contentWidth(), cy = y + kRowHeight / 2;
  std::string pre = "app" + std::to_string(i);
  Row& row = rows_[static_cast<std::size_t>(i)];
  display::Group* g = display::newGroup(content);
  g->id = pre;
  row.group = g;

  display::Rect* bg = display::newRect(g, w / 2, cy, w, kRowHeight);
  bg->fill = ui::bandColour(i % 2 ? p.gray2 : p.gray3);

  if (display::Image* icon = newAppIcon(g, app.appicon, 60)) {
    icon->x = 38;
    icon->y = cy;
    icon->id = pre + "_icon";
    row.icon = icon;
  }
  // Drawn only when the list is built. Row keeps no handle to the bug count, so refreshRow leaves
  // it as it is.
  if (app.bugs > 0) {
    if (display::Image* badge = display::newImage(g, "art/bg_panel_bug.png")) {
      badge->x = 30;
      badge->y = y + 14;
    }
    if (display::Image* bug = display::newImage(g, "art/icon_bug.png")) {
      bug->x = 20;
      bug->y = y + 14;
    }
    display::Text* count = ui::text(g, std::to_string(app.bugs), 40, y + 14, 10, p.textwhite);
    count->id = pre + "_bugs";
  }
  display::Text* title = ui::text(g, app.title, 76, y + 16, 14, p.textwhite, display::Align::Left);
  title->id = pre + "_title";
  std::string cat = getCategory(app.category).value_or("");
  display::Text* category =
      ui::text(g, "(" + cat + ")", 76, y + 32, 10, p.textlightyellow, display::Align::Left);
  category->id = pre + "_category";

  double bw = constants.rowbtn_width;
  // Title and category end before the row's buttons (two on a finished app, one in progress).
  double room = w - (app.complete() ? 2 : 1) * bw - 76 - 6;
  // 76 is where the text starts and 6 the space kept before the buttons. With a width of 320 and
  // buttons of 50, a finished app leaves 138 points and one in progress 188.
  display::fitText(title, room, 11);
  display::fitText(category, room, 8);
  // This helper borrows buildRow's locals by reference and must not outlive the call. The actions
  // passed to it do outlive it, so they capture only this and i, by value.
  auto addButton = [&](const std::string& id, const std::string& iconFile, double bx, const Color& fill,
                       std::function<void()> action) {
    newBarButton(g, bx, cy, bw, kRowHeight, fill, iconFile, id, std::move(action), list_.get());
  };

  if (!app.complete()) {
    // The cast comes before the division to keep the fraction: 45 of 120 shows as 37.50%. A
    // complexity of 0 shows 0.00% instead of dividing by it.
    double pct = app.complexity > 0 ? static_cast<double>(app.progress) / app.complexity * 100.0 : 0;
    display::Text* progress =
        ui::text(g, twoDecimals(pct) + "%", 76, y + 56, 14, p.textyellow, display::Align::Left);
    progress->id = pre + "_progress";
    addButton(pre + "_continue", "art/icon_continue.png", w - bw / 2, p.green, [this, i] {
      // Checked at the time of the touch, not when the row was built. leaving_ turns away a second
      // tap once the screen change has begun, and create() clears it on the next entry.
      if (!mayAct() || leaving_ || !player.apps.has(i)) return;
      const App& a = player.apps[i];
      if (a.progress >= a.complexity) return;
      leaving_ = true;
      leaveFor("m_game", {.effect = scene::Effect::FromRight,
                          .time = 200,
                          .params = scene::Params()
                                        .set("appID", i)
                                        .set("complexity", a.complexity)
                                        .set("bugs", a.bugs)
                                        .set("update", 0)});
    });
    return;
  }

  addButton(pre + "_update", "art/icon_update.png", w - bw / 2, p.green, [this, i] {
    if (!mayAct()) return;
    // refreshApp uses this number to choose the row it repaints.
    player.curappID = i;
    leaveFor("ov_appwiz1",
             {.effect = scene::Effect::FromRight, .time = 200, .params = scene::Params().set("appID", i)});
  });
  // Centred one and a half widths from the right edge, next to the update button: with a width of
  // 320 and buttons of 50 it spans 220 to 270. The touch only opens the question; the row goes
  // when pollDelete sees the confirmation and rebuilds the list.
  addButton(pre + "_delete", "art/icon_delete.png", w - bw * 1.5, p.red, [this, i] {
    if (!mayAct()) return;
    startDelete(i);
  });

  if (display::Image* coin = display::newImage(g, "art/icon_coin.png")) {
    coin->x = 84;
    coin->y = y + 50;
  }
  display::Text* sales = ui::text(g, addCommas(static_cast<double>(app.sales)), 98, y + 50, 12, p.textyellow,
                                  display::Align::Left);
  sales->id = pre + "_sales";
  row.sales = sales;
  for (int s = 1; s <= 5; ++s) {
    if (display::Image* star = display::newImageRect(g, "art/icon_star.png", 12, 12)) {
      star->x = 80 + (s - 1) * 13;
      star->y = y + 68;
      star->id = pre + "_rating" + std::to_string(s);
      row.rating[static_cast<std::size_t>(s - 1)] = star;
    }
  }
  paintRating(i);
  // The right edge for the rank, 16 points left of the two buttons: 204 with a width of 320 and
  // buttons of 50.
  double markX = w - bw * 2 - 16;
  if (app.toprank > 0) {
    display::Text* rank = ui::text(g, "#" + addCommas(static_cast<double>(app.toprank)), markX, y + 68, 11,
                                   app.toprank <= 3 ? p.textcyan : p.textwhite, display::Align::Right);
    rank->id = pre + "_rank";
  }
  // Both positions must be set before paintCampaignMark, which places the mark from them now and
  // again when refreshApp adds one later.
  row.top = y;
  row.markX = markX - 10;
  paintCampaignMark(i);
}

// Brings the mark into line with the app's state, adding or removing it as needed, so it can be
// called repeatedly without stacking marks.
void MenuScene::paintCampaignMark(int i) {
  if (!player.apps.has(i) || static_cast<std::size_t>(i) >= rows_.size()) return;
  const App& app = player.apps[i];
  Row& row = rows_[static_cast<std::size_t>(i)];
  display::Group* g = row.group.get();
  // No flag is read for a running boost: it shows as a conversion rate that differs from the last
  // one, in either direction.
  bool boosted = app.complete() && app.conversionrate != app.lastconversionrate;
  if (!boosted || !g) {
    if (display::Image* gone = row.campaign.get()) gone->removeSelf();
    row.campaign.reset();
    return;
  }
  if (row.campaign) return;
  if (display::Image* mark = display::newImage(g, "art/icon_campaign.png")) {
    mark->x = row.markX;
    mark->y = row.top + 46;
    mark->tint = ui::colour(ui::palette().textyellow);
    mark->id = "app" + std::to_string(i) + "_campaign";
    row.campaign = mark;
    // A plain tap: it opens an explanation and changes nothing, so no guard applies.
    mark->addTouchListener([](const display::Touch& t) {
      if (t.phase == display::Touch::Phase::Began) ui::playSfx("sfx_keyboard1");
      if (t.phase == display::Touch::Phase::Ended) {
        scene::showOverlay("ov_mktgcampaign", ui::overlayOpening(nullptr));
      }
      return true;
    });
  }
}

// The average comes from the sum of all ratings in whole-number steps: 18 over 4 ratings is (36 +
// 4) / 8 = 5, while 17 over 4 is 38 / 8, cut to 4. An average of 3 leaves stars 1 to 3 lit and
// greys 4 and 5.
void MenuScene::paintRating(int i) {
  if (!player.apps.has(i) || static_cast<std::size_t>(i) >= rows_.size()) return;
  const App& app = player.apps[i];
  // Whole stars of the average, halves up; no ratings greys all five.
  int64_t average = app.numratings > 0 ? (2 * app.rating + app.numratings) / (2 * app.numratings) : 0;
  for (int s = 1; s <= 5; ++s) {
    display::Image* star = rows_[static_cast<std::size_t>(i)].rating[static_cast<std::size_t>(s - 1)].get();
    if (!star) continue;
    bool grey = app.numratings == 0 || average < s;
    star->tint = grey ? kGreyed : display::Color{};
  }
}

// Called for each app that sold since the last tick, and by refreshApp. Only a finished app's row
// has a sales text, so only there does the burst play; going through burstAt, it also clears
// animatingobject.
void MenuScene::refreshRow(int i) {
  if (player.apps.has(i) && static_cast<std::size_t>(i) < rows_.size()) {
    Row& row = rows_[static_cast<std::size_t>(i)];
    if (display::Text* sales = row.sales.get()) {
      sales->setText(addCommas(static_cast<double>(player.apps[i].sales)));
      if (display::Image* icon = row.icon.get()) {
        if (display::Group* g = row.group.get()) burstAt(g, icon->x, icon->y + icon->height() / 2);
      }
    }
    paintRating(i);
  }
  // Several apps can sell in one tick, and each comes through here. startTutorialStep sets
  // tutorialactive at once, before its delay, so the second call does not start the same balloon
  // again.
  if (!player.tutorialactive && player.tutorial == 4) startTutorialStep(500);
}

// The background rect is itself the button, and the icon is only drawn over it. Both go straight
// into the content without a group, since nothing updates them later.
void MenuScene::buildNewAppRow(display::Group* content, double y) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), cy = y + kRowHeight / 2;
  display::Rect* bg = display::newRect(content, w / 2, cy, w, kRowHeight);
  bg->fill = ui::colour(p.gray4);
  bg->id = "newapp";
  if (display::Image* icon = display::newImage(content, "art/icon_newapp.png")) {
    icon->x = w / 2;
    icon->y = cy;
    icon->id = "newapp_icon";
  }
  ui::makeButton(bg, {.onRelease =
                          [this] {
                            // mayAct is not used here because a pending offline notice blocks only
                            // the way to the wizard; at the app limit the upgrade overlay may
                            // still open.
                            if (addingxp || animatingobject) return;
                            if (player.numapps < player.skill_app_limit) {
                              if (offlinePending_) return;
                              // The first free number: with 3 apps and a limit of 4 the wizard
                              // gets slot 4, and with 4 apps the overlay opens instead. numapps
                              // itself is not raised here.
                              int slot = player.numapps + 1;
                              player.curappID = slot;
                              leaveFor("ov_appwiz1", {.effect = scene::Effect::FromRight,
                                                      .time = 200,
                                                      .params = scene::Params().set("appID", slot)});
                            } else {
                              scene::showOverlay("ov_upgradeappshop", ui::overlayOpening(view()));
                            }
                          },
                      .highlight = nullptr,
                      .lit = std::nullopt,
                      .list = list_.get(),
                      .click = true});
}
