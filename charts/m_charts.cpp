#include "charts/m_charts.h"

#include <memory>
#include <string>

#include "core/keyhandler.h"
#include "core/levels.h"
#include "core/one_time_balloon.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/display.h"
#include "platform/leaderboard.h"
#include "platform/utf8.h"

namespace {

constexpr double kHeadingHeight = 32;
constexpr double kRowHeight = 24;

// Names come from other players through the board: cut whole characters (never half a UTF-8
// sequence) until the text fits its space, so one long name cannot run under its neighbour.
std::string fitted(const std::string& s, double size, double maxWidth) {
  if (display::measureText(s, fontname, size, 0).w <= maxWidth) return s;
  std::string cut = s;
  while (!cut.empty()) {
    cut.erase(utf8::lastCharStart(cut));
    if (display::measureText(cut + "...", fontname, size, 0).w <= maxWidth) return cut + "...";
  }
  return "...";
}

}  // namespace

void ChartsScene::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();

  ui::background(view());

  // The notice only tells why the list may be empty; the list is drawn either way. A build with
  // no board has no chart to fetch: to the player that is the same as being offline.
  const bool reachesBoard = isOnline && leaderboard::hasBoard();
  double mid = h / 2;
  display::Image* icon = display::newImage(view(), "art/icon_offline.png");
  if (icon) {
    icon->x = w / 2;
    icon->y = mid - 30;
    icon->id = "offline_icon";
  }
  display::Text* line1 = ui::text(view(), "Oops! You are", w / 2, mid + 20, 16, p.textblack);
  line1->id = "offline_line1";
  display::Text* line2 = ui::text(view(), "offline. :(", w / 2, mid + 40, 16, p.textblack);
  line2->id = "offline_line2";
  if (reachesBoard) {
    if (icon) icon->isVisible = false;
    line1->isVisible = false;
    line2->isVisible = false;
  }

  auto toTitle = [this] {
    ui::logItem("Go to Title Screen");
    leaveFor("m_title", {.effect = scene::Effect::FromLeft, .time = 200, .params = {}});
  };
  bars_ = ui::buildMainBars(
      view(), ui::Tab::Charts,
      {.onTab = [this](ui::Tab tab) { leaveFor(tab == ui::Tab::Apps ? "m_menu" : "m_shop", {}); },
       .onHeader = toTitle,
       .onLevel = toTitle});
  buildList(bars_.headerHeight, h - bars_.tabHeight);

  if (player.tutorial2 == 0) after(500, [] { showOneTimeBalloon(7, &Player::tutorial2); });

  timers::cancel(timerMenu);
  timerMenu = every(1000, [this] { tick(); });
}

void ChartsScene::buildList(double top, double bottom) {
  const Palette& p = ui::palette();
  double w = display::contentWidth();
  const double gap = constants.rowspacing;
  display::ScrollList* list = display::newScrollList(view(), 0, top + gap, w, bottom - top - 2 * gap);
  list->id = "charts_list";
  display::Group* content = list->content();

  double y = 0;
  display::Rect* head = display::newRect(content, w / 2, y + kHeadingHeight / 2, w, kHeadingHeight);
  head->fill = ui::bandColour(p.gray1);
  head->id = "heading_row";
  ui::text(content, "AppShop Charts", w / 2, head->y, 16, p.textyellow)->id = "heading";
  y += kHeadingHeight + gap;

  for (int rank = 1; rank <= topapps.size(); ++rank) {
    const TopApp& entry = topapps[rank];
    bool firstShade = rank % 2 == 1;
    display::Rect* row = display::newRect(content, w / 2, y + kRowHeight / 2, w, kRowHeight);
    row->fill = ui::bandColour(firstShade ? p.halfgray1 : p.halfgray2);
    std::string n = std::to_string(rank);
    row->id = "row" + n;
    const Color& ink = rank <= 3 ? p.textcyan : firstShade ? p.textlightyellow : p.textwhite;
    // The developer name takes at most two fifths of the row, the app name what is left.
    std::string dev = fitted(entry.devname, 10, w * 0.4);
    double devWidth = display::measureText(dev, fontname, 10, 0).w;
    std::string title = fitted(n + ". " + entry.appname, 13, w - devWidth - 30);
    ui::text(content, title, 8, row->y, 13, ink, display::Align::Left)->id = "row" + n + "_title";
    ui::text(content, dev, w - 8, row->y, 10, ink, display::Align::Right)->id = "row" + n + "_dev";
    y += kRowHeight + gap;
  }
}

void ChartsScene::tick() {
  if (!player.sold) return;
  bars_.refreshMoney();
  player.sold = false;
  ui::playSfx("sfx_coin");
}

void ChartsScene::leaveFor(const char* name, scene::Options options) {
  timers::cancel(timerMenu);
  scene::gotoScene(name, std::move(options));
}

void ChartsScene::destroy() {
  // The tick died with the scene; the shared handle must not name it any more.
  if (timerMenu && !timers::isActive(timerMenu)) timerMenu = {};
}

namespace {

// The back key leaves the charts for the title.
void onBack() {
  backkey::leaveMainScreen();
}

}  // namespace

void registerCharts() {
  scene::registerScene("m_charts", [] { return std::make_unique<ChartsScene>(); });
  answerBackKey("m_charts", onBack);
}
