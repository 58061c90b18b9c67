#pragma once
// The real game in the shop: a loaded studio at a chosen level and purse, then m_shop entered
// the way a tab enters it, and purchases made through the driver as a player makes them.
#include <string>

#include "core/catalogue.h"
#include "core/levels.h"
#include "core/load_data.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/scene.h"
#include "support/game_fixture.h"

class ShopFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    loadGame();
    player.name = "Tess Lindqvist";
    player.tutorial = 6;
    player.tutorial3 = 1;  // the shop's first-visit balloon already seen, unless a test says otherwise
    setPurse(1, 0, 5);
    // A build that sets the studio's social pages (the settings files hold places for them).
    config::set("social.facebookPage", std::string(kFacebookPage));
    config::set("social.twitterPage", std::string(kTwitterPage));
  }

  static constexpr const char* kFacebookPage = "https://ovrelund.example/social";
  static constexpr const char* kTwitterPage = "https://ovrelund.example/microblog";

  static void setPurse(int level, int64_t money, int64_t energy) {
    player.level = level;
    player.nextxp = findXP(level);
    player.startxp = 0;
    player.money = money;
    player.networth = money;
    player.energy = energy;
  }

  void enterShop() {
    scene::gotoScene("m_shop");
    cmd("wait 100");
  }

  // Taps the buy button of catalogue row `index`, waits for the confirmation, answers it and
  // waits until the shop has applied the answer.
  void buy(int index, const std::string& answer = "okay") {
    scrollTo(index);
    cmd("tap item" + std::to_string(index) + "_buy");
    cmd("wait 300");
    ASSERT_EQ(overlayName(), "ov_confirmbuy") << "row " << index;
    cmd("tap " + answer);
    cmd("wait 400");
  }

  // Buys and lets the experience award (and any level-up) run out.
  void buyAndSettle(int index) {
    buy(index);
    cmd("wait 10000");
    for (int page = 0; page < 4 && overlayName() == "ov_levelup"; ++page) {
      cmd("tap ok");
      cmd("wait 600");
    }
  }

  // Brings row `index` into view, as a player would scroll to it.
  void scrollTo(int index) {
    auto* list = dynamic_cast<display::ScrollList*>(driver::find("shop_list"));
    display::Object* row = nullptr;
    if (list) {
      list->scrollTo(0);
      for (size_t i = 0; i < list->content()->numChildren(); ++i) {
        display::Object* o = list->content()->child(i);
        if (o->id == "item" + std::to_string(index)) row = o;
      }
    }
    if (list && row) list->scrollTo(row->y - list->height() / 2);
  }

  // Catalogue rows on offer now, in list order.
  std::vector<int> offered() {
    std::vector<int> out;
    auto* list = dynamic_cast<display::ScrollList*>(driver::find("shop_list"));
    if (!list) return out;
    for (size_t i = 0; i < list->content()->numChildren(); ++i) {
      const std::string& id = list->content()->child(i)->id;
      if (id.rfind("item", 0) == 0 && id.find('_') == std::string::npos)
        out.push_back(std::stoi(id.substr(4)));
    }
    return out;
  }

  bool onOffer(int index) {
    for (int i : offered())
      if (i == index) return true;
    return false;
  }

  std::string text(const std::string& id) {
    display::Object* o = driver::find(id);
    return o ? o->content() : std::string("<none>");
  }

  // The platform calls of one kind since the last ask, as "detail" lines.
  std::vector<std::string> callsOf(const std::string& kind) {
    std::vector<std::string> out;
    const std::string prefix = kind + ": ";
    nlohmann::json answer = cmd("calls");
    for (const auto& c : answer["calls"]) {
      std::string line = c.get<std::string>();
      if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
    }
    return out;
  }
};
