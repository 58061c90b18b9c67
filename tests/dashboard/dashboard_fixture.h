#pragma once
// The real game on the dashboard: a loaded (empty or prepared) studio, then m_menu entered the
// way the title screen enters it.
#include "core/catalogue.h"
#include "core/levels.h"
#include "core/load_data.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/scene.h"
#include "support/game_fixture.h"

class DashboardFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    loadGame();
    player.name = "Tess Lindqvist";
    player.tutorial = 6;  // the main tutorial done, unless a test says otherwise
    player.tutorial7 = 1;
  }

  // Writes an app into slot `slot` (appends it) and saves every field as the wizard would.
  static App& addApp(const std::string& title, int progress, int complexity) {
    App a;
    a.title = title;
    a.category = 1;
    a.progress = progress;
    a.complexity = complexity;
    a.price = 2;
    a.conversionrate = 5;
    a.lastconversionrate = 5;
    player.apps.push_back(a);
    player.numapps = player.apps.size();
    return player.apps[player.apps.size()];
  }

  // Saves every app field the way the wizard and the launch write them.
  static void saveApps() {
    std::vector<std::pair<std::string, Value>> kv;
    for (int i = 1; i <= player.numapps; ++i) {
      const App& a = player.apps[i];
      std::string k = "player.apps[" + std::to_string(i) + "].";
      kv.insert(kv.end(), {{k + "title", a.title},
                           {k + "appicon", a.appicon},
                           {k + "category", a.category},
                           {k + "bugs", a.bugs},
                           {k + "progress", a.progress},
                           {k + "complexity", a.complexity},
                           {k + "rating", static_cast<double>(a.rating)},
                           {k + "numratings", static_cast<double>(a.numratings)},
                           {k + "sales", static_cast<double>(a.sales)},
                           {k + "adrevenue", static_cast<double>(a.adrevenue)},
                           {k + "downloads", static_cast<double>(a.downloads)},
                           {k + "price", a.price},
                           {k + "cost", static_cast<double>(a.cost)},
                           {k + "conversionrate", a.conversionrate},
                           {k + "lastconversionrate", a.lastconversionrate},
                           {k + "toprank", a.toprank},
                           {k + "ads", a.ads},
                           {k + "iap", a.iap},
                           {k + "lifectr", a.lifectr},
                           {k + "lifespan", a.lifespan}});
      for (int f = 1; f <= 10; ++f) kv.push_back({k + "feature[" + std::to_string(f) + "]", a.feature[f]});
    }
    kv.push_back({"player.numapps", player.numapps});
    kv.push_back({"player.name", player.name});
    settings.setMany(kv);
  }

  void enterDashboard() {
    scene::gotoScene("m_menu");
    cmd("wait 100");
  }

  void scrollToEnd() {
    if (auto* list = dynamic_cast<display::ScrollList*>(driver::find("app_list"))) list->scrollTo(1e9);
  }

  std::string text(const std::string& id) {
    display::Object* o = driver::find(id);
    return o ? o->content() : std::string("<none>");
  }
};
