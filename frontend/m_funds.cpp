/*
 * Offers three ways to get the starting money and carries out the one tapped. create fixes the
 * amounts in options_ and draws a band for each; choose reads the same entry, so both work from
 * one figure. A choice sends the coins flying, funds the studio, renews the money figure and, two
 * seconds later, opens m_menu.
 */
#include "frontend/m_funds.h"

#include <memory>

#include "core/levels.h"
#include "core/state.h"
#include "core/ui.h"
#include "frontend/coin_burst.h"
#include "frontend/new_studio.h"
#include "platform/random.h"
#include "platform/scene.h"

namespace {

struct FundOption {
  int64_t amount;
  const char* first;
  const char* second;
  const char* third;
  // How many coins fly for this choice: the larger the sum, the more coins.
  int coins;
};

class FundsScene : public scene::Scene {
 public:
  void create(const scene::Params&) override;

 private:
  void choose(int option);

  // Filled in create before the buttons exist, and unchanged after that.
  FundOption options_[3] = {};
  // Belongs to the view. It is kept because choose rewrites it and the coins aim at it.
  display::Text* money_ = nullptr;
  bool chosen_ = false;
};

void FundsScene::create(const scene::Params&) {
  const Palette& p = ui::palette();
  double w = display::contentWidth(), h = display::contentHeight();
  // Fixed now, so the amount shown is the amount given.
  options_[0] = {1499, "Savings: ", "Low risk, zero debt.", "No one to blame but yourself.", 3};
  options_[1] = {rnd::between(2500, 3000), "Sell your toys: ", "You don't have a lot,", "but it's a start.",
                 8};
  options_[2] = {rnd::between(4500, 5500), "Borrow from folks: ", "Depends on what your folks",
                 "can shell out.", 20};

  ui::background(view());
  double barH = 32 + goffsetY;
  display::Rect* bar = display::newRect(view(), w / 2, barH / 2, w, barH);
  bar->fill = ui::bandColour(p.gray3);
  double figureY = goffsetY + 16;
  if (display::Image* coin = display::newImage(view(), "art/icon_coin.png")) {
    coin->x = 16;
    coin->y = figureY;
  }
  // Left-aligned, so a longer number grows away from the coin beside it.
  money_ = ui::text(view(), addCommas(static_cast<double>(player.money)), 30, figureY, 16, p.textyellow,
                    display::Align::Left);
  money_->id = "money";

  double y = barH + 40;
  ui::introLines(
      view(),
      {"You will need some money.", "Please choose where you would", "like to get your initial funds."},
      w / 2, y, p.textblack);

  const Color shades[3] = {p.gray1, p.gray2, p.gray3};
  // Three bands of 68 make 204, centred 30 below the middle. With h at 480 the top is 240 - 102 +
  // 30 = 168, and the band centres are 202, 270 and 338.
  double top = h / 2 - 68 * 1.5 + 30;
  for (int i = 0; i < 3; ++i) {
    const FundOption& o = options_[i];
    double cy = top + 68 * i + 34;
    display::Rect* band = display::newRect(view(), w / 2, cy, w, 68);
    band->fill = ui::bandColour(shades[i]);
    band->id = "option" + std::to_string(i + 1);
    if (display::Image* arrow = display::newImage(view(), "art/icon_continue.png")) {
      arrow->x = 28;
      arrow->y = cy;
    }
    display::Text* first = ui::text(view(), o.first + addCommas(static_cast<double>(o.amount)), 56, cy - 18,
                                    16, p.textyellow, display::Align::Left);
    first->id = "option" + std::to_string(i + 1) + "_title";
    if (display::Image* coin = display::newImage(view(), "art/icon_coin.png")) {
      // The title is left-aligned, so x plus width is its right end. A title 150 wide ends at 206
      // and its coin sits at 218.
      coin->x = first->x + first->width() + 12;
      coin->y = cy - 18;
      coin->xScale = coin->yScale = 0.7;
    }
    ui::text(view(), o.second, 56, cy + 4, 12, p.textwhite, display::Align::Left);
    ui::text(view(), o.third, 56, cy + 20, 12, p.textwhite, display::Align::Left);
    // i is captured by value, since the loop variable is gone by the time of the tap. choose
    // counts from 1, as the ids do.
    ui::makeButton(band, {.onRelease = [this, i] { choose(i + 1); }});
  }
}

void FundsScene::choose(int option) {
  // The bands can still be tapped during the two seconds before the menu, and a second tap would
  // fund the studio again.
  if (chosen_) return;
  chosen_ = true;
  const FundOption& o = options_[option - 1];
  ui::logItem("Chose Option " + std::to_string(option));
  coinBurst(view(), money_, o.coins);
  fundStudio(o.amount);
  // Read from player.money after fundStudio, so the figure shows the balance that call left. It
  // changes at once, before the first coin lands.
  money_->setText(addCommas(static_cast<double>(player.money)));
  ui::playSfx("sfx_coin");
  // The coins need at most 800 ms, so the last one has landed well before the screen changes.
  after(2000,
        [] { scene::gotoScene("m_menu", {.effect = scene::Effect::FromRight, .time = 200, .params = {}}); });
}

}  // namespace

void registerFunds() {
  scene::registerScene("m_funds", [] { return std::make_unique<FundsScene>(); });
}
