/*
 * Draws the offered rows as a scrolling list and carries each purchase from tap to effect. A buy
 * button's tap stores the chosen row's id in player.itemID, opens ov_confirmbuy and starts a poll.
 * The overlay answers through purchaseItem or purchaseCancelled, which only set outcome_; the poll
 * sees the change, applies the purchase, starts any experience award and rebuilds the list. A
 * finished award rebuilds it once more and may open the level-up overlay. Separately, a one-second
 * tick shows money from sales as it arrives.
 */
#include "progression/m_shop.h"

#include <memory>
#include <string>

#include "core/catalogue.h"
#include "core/keyhandler.h"
#include "core/levels.h"
#include "core/one_time_balloon.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/ads.h"
#include "progression/ov_levelup.h"
#include "progression/shop_purchase.h"
#include "progression/xp_award.h"

namespace {

// Heading rows are 32 high and the others 52. With a gap of 4, a heading at 0 puts the next row at
// 36 and the one after that at 92.
constexpr double kHeadingHeight = 32;
constexpr double kRowHeight = 52;

// Both balances must cover the row, and an exact match is enough. Callers skip this test for
// offers, whose energy is displayed as a gain and not as a cost.
bool affordable(const OfferedRow& row) {
  return player.money >= row.price && player.energy >= row.energy;
}

}  // namespace

bool ShopScene::addingxpOrAnimating() {
  return addingxp || animatingobject;
}

void ShopScene::create(const scene::Params&) {
  // These flags do not belong to one scene object, so a true left over from earlier would make
  // busy() refuse every tab and buy button here.
  addingxp = false;
  animatingobject = false;
  ui::background(view());
  listLayer_ = display::newGroup(view());

  auto toTitle = [this] {
    if (busy()) return;
    ui::logItem("Go to Title Screen");
    leaveFor("m_title", {.effect = scene::Effect::FromLeft, .time = 200, .params = {}});
  };
  bars_ = ui::buildMainBars(view(), ui::Tab::Shop,
                            {.onTab =
                                 [this](ui::Tab tab) {
                                   if (busy()) return;
                                   leaveFor(tab == ui::Tab::Apps ? "m_menu" : "m_charts", {});
                                 },
                             .onHeader = toTitle,
                             .onLevel = toTitle});
  display::Group* fx = display::newGroup(view());
  fx->id = "effects";
  effects_ = fx;
  buildList();

  // The handle is shared between screens: cancelling first stops a tick that is still running
  // before its handle is overwritten.
  timers::cancel(timerMenu);
  timerMenu = every(1000, [this] { tick(); });

  if (player.tutorial3 == 0) {
    after(500, [] { showOneTimeBalloon(8, &Player::tutorial3); });
  }
}

// The isActive test spares a handle that already names another screen's running timer.
void ShopScene::destroy() {
  // The scene's timers died with it; the shared handle must not name its tick any more.
  if (timerMenu && !timers::isActive(timerMenu)) timerMenu = {};
}

void ShopScene::leaveFor(const char* name, scene::Options options) {
  timers::cancel(timerMenu);
  scene::gotoScene(name, std::move(options));
}

// player.sold is a flag and not a count, so several sales within one second give a single refresh
// and a single coin sound.
void ShopScene::tick() {
  if (!player.sold) return;
  bars_.refreshMoney();
  player.sold = false;
  ui::playSfx("sfx_coin");
}

// The list is built anew (and so scrolls back to its top) on entry and after each purchase.
void ShopScene::buildList() {
  display::Group* layer = listLayer_.get();
  if (!layer) return;
  layer->removeAll();
  // Whether a rewarded video is loaded is read once per build; one that loads later can affect the
  // rows only at the next rebuild.
  rows_ = buildOfferedRows(ads::isLoaded(ads::Kind::RewardedVideo));

  double w = display::contentWidth(), h = display::contentHeight();
  const double gap = constants.rowspacing;
  // The list fills the space between the bars, one gap clear of each: with a height of 480, a
  // header of 40, tabs of 50 and a gap of 4, it runs from 44 to 426.
  double top = bars_.headerHeight + gap, bottom = h - bars_.tabHeight - gap;
  display::ScrollList* list = display::newScrollList(layer, 0, top, w, bottom - top);
  list->id = "shop_list";
  double y = 0;
  for (const OfferedRow& row : rows_) {
    double rh = itemRules(row.itemtype).heading ? kHeadingHeight : kRowHeight;
    buildRow(list->content(), list, row, y, rh);
    y += rh + gap;
  }
}

// `y` is the row's top edge inside the list, while shapes are placed by their centre: y 36 and h
// 52 give cy 62.
void ShopScene::buildRow(display::Group* content, display::ScrollList* list, const OfferedRow& row, double y,
                         double h) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), cy = y + h / 2;
  const std::string id = "item" + std::to_string(row.real_id);
  const ItemRules kind = itemRules(row.itemtype);

  if (kind.heading) {
    display::Rect* band = display::newRect(content, w / 2, cy, w, h);
    band->fill = ui::bandColour(p.gray1);
    band->id = id;
    ui::text(content, row.title1, w / 2, cy, 15, p.textyellow)->id = id + "_title1";
    return;
  }

  display::Rect* bg = display::newRect(content, w / 2, cy, w, h);
  bg->fill = ui::bandColour(p.halfgray1);
  bg->id = id;
  if (!row.icon.empty()) {
    if (display::Image* icon = display::newImageRect(content, row.icon, 40, 40)) {
      icon->x = 26;
      icon->y = cy;
      icon->id = id + "_icon";
    }
  }
  const double left = 52;
  // A lone title sits on the row's middle. With two, a row 52 high has its lines at 10, 24 and 40
  // from the top, the last being the figures.
  if (row.title2.empty()) {
    ui::text(content, row.title1, left, cy, 13, p.textwhite, display::Align::Left)->id = id + "_title1";
  } else {
    ui::text(content, row.title1, left, cy - 16, 13, p.textwhite, display::Align::Left)->id = id + "_title1";
    ui::text(content, row.title2, left, cy - 2, 13, p.textwhite, display::Align::Left)->id = id + "_title2";
  }

  // The figures line: only what is above 0.
  double fx = left, fy = cy + 14;
  // Each figure moves fx on, so those left out leave no hole. From 52, an icon is centred at 58
  // and its text starts at 66; a text 20 wide puts the next figure at 96. The 14 for the icon is
  // added even when the picture could not be made.
  auto figure = [&](const char* iconFile, const std::string& s, const Color& ink, const std::string& fid) {
    if (iconFile) {
      if (display::Image* ic = display::newImageRect(content, iconFile, 12, 12)) {
        ic->x = fx + 6;
        ic->y = fy;
      }
      fx += 14;
    }
    display::Text* t = ui::text(content, s, fx, fy, 11, ink, display::Align::Left);
    t->id = fid;
    fx += t->width() + 10;
  };
  if (row.price > 0)
    figure("art/icon_coin.png", addCommas(static_cast<double>(row.price)), p.textyellow, id + "_price");
  if (row.energy > 0) {
    std::string e = addCommas(static_cast<double>(row.energy));
    figure("art/icon_energy.png", kind.offer ? "+" + e : e, p.textgreen, id + "_energy");
  }
  if (row.xp > 0)
    figure(nullptr, std::string("+").append(addCommas(static_cast<double>(row.xp))).append("XP"), p.textcyan,
           id + "_xp");

  // The colour tells at a glance what can be bought now; it is not redrawn as money comes in.
  double bw = constants.rowbtn_width;
  display::Rect* buy = display::newRect(content, w - bw / 2, cy, bw, h);
  // Only a hint, since it can grow stale: buyTapped checks the balances again. Offers are green
  // whatever the player has.
  bool green = kind.offer || affordable(row);
  buy->fill = ui::colour(green ? p.green : p.red);
  buy->id = id + "_buy";
  if (display::Image* icon = display::newImageRect(content, "art/icon_shop.png", 28, 28)) {
    icon->x = buy->x;
    icon->y = cy;
  }
  // The handler keeps its own row, because buildList replaces rows_ and a reference into the old
  // vector would dangle.
  OfferedRow copy = row;
  ui::makeButton(buy, {.onRelease = [this, copy] { buyTapped(copy); }, .list = list});
}

void ShopScene::buyTapped(const OfferedRow& row) {
  if (busy()) return;
  if (!itemRules(row.itemtype).offer && !affordable(row)) {
    ui::playSfx("sfx_error");
    return;
  }
  ui::vibrateOnce();
  // Reset before the poll starts; otherwise an earlier Cancelled would be taken as the answer to
  // this question.
  outcome_ = Outcome::Waiting;
  keyconfirmBuy = true;
  player.itemID = row.real_id;
  timers::cancel(track_);
  track_ = every(100, [this] { trackPurchase(); });
  scene::showOverlay("ov_confirmbuy",
                     ui::overlayOpening(view(), scene::Params()
                                                    .set("title1", row.title1)
                                                    .set("title2", row.title2)
                                                    .set("caption", row.caption)
                                                    .set("caption2", row.caption2)
                                                    .set("price", static_cast<double>(row.price))
                                                    .set("energy", row.energy)
                                                    .set("itemtype", static_cast<int>(row.itemtype))));
}

// Called from the overlay's hide, so it only records the answer; the purchase itself runs at the
// next poll, about 100 ms later at most.
void ShopScene::purchaseItem() {
  outcome_ = Outcome::Confirmed;
}

void ShopScene::purchaseCancelled() {
  outcome_ = Outcome::Cancelled;
}

void ShopScene::trackPurchase() {
  if (outcome_ == Outcome::Waiting) return;
  // The poll ends on either answer, before anything is applied, so one confirmation buys once.
  timers::cancel(track_);
  if (outcome_ == Outcome::Cancelled) return;
  outcome_ = Outcome::Waiting;

  ui::playSfx("sfx_coin");
  PurchaseOutcome done = applyPurchase(player.itemID);
  if (done.awardXp) {
    bars_.refreshMoney();
    bars_.refreshEnergy();
    XpAwardEdges edges;
    edges.onFinished = [this](bool leveledUp, const Unlocks& unlocked) {
      awardFinished(leveledUp, unlocked);
    };
    startXpAward(this, effects_.get(), &bars_, std::move(edges));
  }
  // Rebuilt without waiting for the award, as the purchase may have changed the balances that
  // colour the buttons.
  buildList();
  if (done.tokens > 0) energyBurst(this, effects_.get(), &bars_, done.tokens);
  bars_.refreshEnergy();
}

void ShopScene::awardFinished(bool leveledUp, const Unlocks& unlocked) {
  // The award has applied the new levels' unlocks: what they brought is on offer at once.
  buildList();
  // The unlocks are copied into the timer's closure, since the reference need not last the half
  // second.
  if (leveledUp) after(500, [this, unlocked] { showLevelUp(unlocked); });
}

void ShopScene::showLevelUp(const Unlocks& unlocked) {
  openLevelUp(view(), levelupfrom::kShop, unlocked);
}

namespace {

// The back key cancels an open purchase question first; otherwise, with nothing running, it
// leaves the shop for the title.
void onBack() {
  // Closing the overlay unanswered counts as a refusal: its hide reports purchaseCancelled, which
  // ends the shop's poll.
  if (keyconfirmBuy) {
    ui::removeBackdrop();
    backkey::closeOverlay();
    keyconfirmBuy = false;
  } else if (!backkey::busy()) {
    backkey::leaveMainScreen();
  }
}

}  // namespace

void registerShop() {
  scene::registerScene("m_shop", [] { return std::make_unique<ShopScene>(); });
  answerBackKey("m_shop", onBack);
}
