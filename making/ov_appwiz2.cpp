// Wizard step 2: picks the category and the features, with the running cost and complexity.
// Test ids: category, cat_left, cat_right, feature_list (the list art), featureN (row N),
// featureN_tick, featureN_title, cost, complexity, back, next, and those of wizard_kit.h.
#include "making/ov_appwiz2.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/catalogue.h"
#include "core/keyhandler.h"
#include "core/levels.h"
#include "core/state.h"
#include "core/ui.h"
#include "making/design_rules.h"
#include "making/wizard_kit.h"
#include "platform/scene.h"

namespace {

// Row i, counted from 1, is centred at (i - 1) * 30 + 15, so row 3 sits at y = 75. drawRows() and
// drawTick() both work this out, and must agree or a tick leaves its row.
constexpr double kRowHeight = 30;

// A copy of one catalogue entry plus its tick. rows_ counts from 0 while the catalogue,
// oldfeatures and newfeatures count from 1, hence the i - 1 wherever a row is looked up.
struct Row {
  std::string title;
  int complexity = 0;
  int64_t cost = 0;
  bool ticked = false;
};

// The ticks go straight into the globals newfeatures, newapp.iap and newapp.ads as the player
// taps, while the category and the totals stay in the scene until next() accepts them. Changing
// the category runs buildList(), which sets all of these afresh.
class AppWiz2Scene : public BackKeyScene {
 public:
  void create(const scene::Params& params) override {
    slot_ = static_cast<int>(params.number("appID", newapp.appID));
    if (newapp.update && player.apps.has(slot_)) {
      const App& app = player.apps[slot_];
      // The upper bound is held at 1 or more because std::clamp needs low <= high. With an empty
      // catalogue this gives category 1, for which offered() then answers 0 rows.
      category_ = std::clamp(app.category, 1, static_cast<int>(std::max<size_t>(categories.size(), 1)));
      // An update starts from what the app already has plus the update charge. It is kept apart
      // from totals_ so that buildList() can return to it after any number of toggles.
      opening_ = {app.complexity, app.cost + updateCharge(app.complexity)};
    }
    ui::playSfx("sfx_slide");
    // build() must run before buildList(), which writes into the texts and the list that build()
    // creates.
    build();
    buildList();
    if (player.tutorial == 1) {
      after(500, [] {
        // The step moves on when the timer fires, not when the scene opens, and the overlay gets
        // the new value: 1 becomes 3, and 3 is passed as whichpart.
        player.tutorial += 2;
        scene::showOverlay("ov_tutorial", {.effect = scene::Effect::ZoomFade,
                                           .time = 200,
                                           .params = scene::Params().set("whichpart", player.tutorial)});
      });
    }
  }

 private:
  void build() {
    display::Group* v = view();
    const Palette& p = ui::palette();
    double w = display::contentWidth();
    wizard::buildFrame(v, 2);
    ui::text(v, "Choose an app category and then", w / 2, 80, 15, p.textwhite)->id = "line1";
    ui::text(v, "the features you want.", w / 2, 98, 15, p.textwhite)->id = "line2";

    double selY = 132;
    if (display::Image* box = display::newImage(v, "art/na_textbox.png")) {
      box->x = w / 2;
      box->y = selY;
    }
    categoryText_ = ui::text(v, "", w / 2, selY, 18, p.textblack);
    categoryText_->id = "category";
    wizard::arrowButton(v, "cat_left", w / 2 - 116, selY, true, [this] {
      if (category_ > 1) changeCategory(category_ - 1);
    });
    wizard::arrowButton(v, "cat_right", w / 2 + 116, selY, false, [this] {
      if (category_ < player.skill_cat_limit) changeCategory(category_ + 1);
    });

    listTop_ = 162;
    listBg_ = display::newImage(v, "art/na_bglist.png");
    if (listBg_) {
      listBg_->x = w / 2;
      listBg_->y = listTop_ + listBg_->height() / 2;
      listBg_->id = "feature_list";
    }
    // The list is inset 6 from the art at the top and at the bottom, hence the 12. Without the art
    // it is 208 high, which puts the cost line at 162 + 208 + 30 = 400.
    double listH = listBg_ ? listBg_->height() - 12 : 208;
    list_ = display::newScrollList(v, w / 2 - 134, listTop_ + 6, 268, listH);

    double sumY = listTop_ + listH + 30;
    if (display::Image* coin = display::newImage(v, "art/icon_coin.png")) {
      coin->x = 30;
      coin->y = sumY;
    }
    costText_ = ui::text(v, "", 44, sumY, 16, p.textyellow, display::Align::Left);
    costText_->id = "cost";
    complexityText_ = ui::text(v, "", w - 20, sumY, 16, p.textwhite, display::Align::Right);
    complexityText_->id = "complexity";

    wizard::bottomButtons(v, wizard::backButton("ov_appwiz1", slot_),
                          {.id = "next", .icon = "art/icon_next.png", .onRelease = [this] { next(); }});
  }

  // The number of rows to show: the player's count for this category, or 3 when none is stored,
  // cut to the shortest of the three catalogue lists and to maxFeatures. With a count of 5 and
  // lists of 8, 8 and 4 entries, at most 4 rows appear, so no row lacks a title, complexity or
  // cost, and rows_ and ticks_ are not overrun.
  int offered(int c) const {
    if (!categories.has(c)) return 0;
    int n = player.catfeatures.has(c) ? player.catfeatures[c] : 3;
    int known = static_cast<int>(
        std::min({categories[c].feature.size(), categories[c].complexity.size(), categories[c].cost.size()}));
    return std::clamp(n, 0, std::min(known, constants.maxFeatures));
  }

  // Builds the rows of the current category afresh; the ticks made so far go with the old ones.
  void buildList() {
    rows_.assign(constants.maxFeatures, Row{});
    int n = offered(category_);
    for (int i = 1; i <= n; ++i) {
      rows_[i - 1] = {categories[category_].feature[i], categories[category_].complexity[i],
                      categories[category_].cost[i], false};
    }
    newfeatures.assign(10, 0);
    // The update flag is needed beside has(): the other branch stores a record in the slot of a
    // new app, so from the second call on has() is true there as well.
    if (newapp.update && player.apps.has(slot_)) {
      App& app = player.apps[slot_];
      oldfeatures.assign(10, 0);
      // Stops at the first feature the record lacks, leaving the rest at 0. A stored value other
      // than 1 counts as not ticked.
      for (int k = 1; k <= 10 && app.feature.has(k); ++k) {
        oldfeatures[k] = app.feature[k] == 1 ? 1 : 0;
        newfeatures[k] = oldfeatures[k];
      }
      for (int i = 1; i <= n; ++i) rows_[i - 1].ticked = newfeatures[i] == 1;
      newapp.iap = app.iap;
      newapp.ads = app.ads;
      totals_ = opening_;
    } else {
      oldfeatures.assign(10, 0);
      App fresh;
      fresh.feature.assign(10, 0);
      fresh.feature[1] = 1;
      if (slot_ >= 1) {
        // A new app's slot can lie one past the end: with 3 apps and slot 4 the list grows to 4
        // before the record is stored. Later category changes overwrite the same slot.
        if (player.apps.size() < slot_) player.apps.resize(slot_);
        player.apps[slot_] = fresh;
      }
      newfeatures[1] = 1;
      newapp.iap = 0;
      newapp.ads = 0;
      totals_ = {};
      // A new app begins with its first feature ticked, so the totals start from that row's
      // figures. With no rows they stay at their defaults.
      if (n >= 1) {
        rows_[0].ticked = true;
        totals_ = {rows_[0].complexity, rows_[0].cost};
      }
    }
    categoryText_->setText(getCategory(category_).value_or(""));
    showTotals();
    drawRows();
  }

  // Throws away the old row objects and draws the offered ones. ticks_ is emptied before the loop,
  // so drawTick() finds nothing to remove on this first pass.
  void drawRows() {
    display::Group* c = list_->content();
    c->removeAll();
    ticks_.assign(constants.maxFeatures, {});
    const Palette& p = ui::palette();
    int n = offered(category_);
    for (int i = 1; i <= n; ++i) {
      const Row& r = rows_[i - 1];
      double y = (i - 1) * kRowHeight + kRowHeight / 2;
      display::Rect* bg = display::newRect(c, 134, y, 268, kRowHeight);
      bg->fill = i % 2 ? display::Color{1, 0.97, 0.88, 1} : display::Color{1, 1, 1, 1};
      bg->id = "feature" + std::to_string(i);
      drawTick(i);
      display::Text* t = ui::text(c, r.title, 38, y, 14, p.textblack, display::Align::Left);
      t->id = "feature" + std::to_string(i) + "_title";
      ui::makeButton(bg, {.onRelease = [this, i] { toggle(i); },
                          .lit = display::Color{0.75, 0.75, 0.75, 1},
                          .list = list_,
                          .click = false});
    }
  }

  // The picture is fixed when the image is created, so a changed tick means a new image in place
  // of the old. If the art can't be loaded, the row simply shows no tick.
  void drawTick(int i) {
    if (display::Object* old = ticks_[i - 1].get()) old->removeSelf();
    const Row& r = rows_[i - 1];
    display::Image* tick = display::newImageRect(
        list_->content(), r.ticked ? "art/option_on.png" : "art/option_off.png", 24, 24);
    if (!tick) return;
    tick->x = 18;
    tick->y = (i - 1) * kRowHeight + kRowHeight / 2;
    tick->id = "feature" + std::to_string(i) + "_tick";
    ticks_[i - 1] = tick;
  }

  // The row is flipped first, so afterToggle() and the flags below see the new state. oldfeatures
  // goes along so that the sum has the features the app had before the update at hand.
  void toggle(int i) {
    if (i < 1 || i > offered(category_)) return;
    ui::playSfx("sfx_keyboard1");
    Row& r = rows_[i - 1];
    r.ticked = !r.ticked;
    newfeatures[i] = r.ticked ? 1 : 0;
    totals_ = afterToggle(totals_, oldfeatures, i, r.ticked, r.cost, r.complexity);
    // These two features are recognised by their exact title. Renaming them in the catalogue
    // without changing the text here would leave iap and ads unset.
    if (r.title == "In-App Items") newapp.iap = r.ticked ? 1 : 0;
    if (r.title == "Interstitial Ads") newapp.ads = r.ticked ? 1 : 0;
    showTotals();
    // Measured after showTotals(), since the new text may have another width. The burst goes to
    // its right end, halfway up.
    display::Bounds b = complexityText_->contentBounds();
    ui::burst(view(), b.xMax, (b.yMin + b.yMax) / 2);
    drawTick(i);
  }

  void changeCategory(int c) {
    category_ = c;
    buildList();
  }

  void showTotals() {
    costText_->setText(addCommas(static_cast<double>(totals_.cost)));
    complexityText_->setText("Complexity: " + std::to_string(totals_.complexity));
  }

  // Both conditions are checked before returning, so a design with no feature and too high a cost
  // flashes both elements at once. Money equal to the cost is enough. Nothing is deducted here,
  // and newapp gets the category and totals only when both checks pass.
  void next() {
    bool anyFeature = std::any_of(newfeatures.begin(), newfeatures.end(), [](int f) { return f == 1; });
    bool affordable = player.money >= totals_.cost;
    if (!anyFeature || !affordable) {
      if (!anyFeature) wizard::flashRed(*this, listBg_);
      if (!affordable) wizard::flashRed(*this, costText_);
      ui::playSfx("sfx_error");
      return;
    }
    newapp.category = category_;
    newapp.complexity = totals_.complexity;
    newapp.cost = totals_.cost;
    scene::gotoScene(
        "ov_appwiz3",
        {.effect = scene::Effect::FromRight, .time = 200, .params = scene::Params().set("appID", slot_)});
  }

  int slot_ = 1;
  int category_ = 1;
  DesignTotals opening_;
  DesignTotals totals_;
  std::vector<Row> rows_;
  // Weak, because removeAll() in drawRows() deletes the images without telling this list.
  std::vector<display::Weak<display::Image>> ticks_;
  display::Text* categoryText_ = nullptr;
  display::Text* costText_ = nullptr;
  display::Text* complexityText_ = nullptr;
  display::Image* listBg_ = nullptr;
  display::ScrollList* list_ = nullptr;
  double listTop_ = 0;
};

}  // namespace

void registerAppWiz2() {
  scene::registerScene("ov_appwiz2", [] { return std::make_unique<AppWiz2Scene>(); });
  wizard::backKeyToStep("ov_appwiz2", "ov_appwiz1");
}
