#pragma once
// What a player does, one step at a time, on the real game in-process: a launch from m_load,
// the new studio, the wizard, the coding stints, the celebrations after a finished app, the
// shop, time away and the dashboard's own overlays. Every step goes through the driver (touches,
// typing, the back key, application events, the clock); nothing here writes the game state.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/engine/runtime.h"
#include "platform/leaderboard.h"
#include "platform/services/leaderboard_memory.h"
#include "platform/tasks.h"
#include "start/startup.h"
#include "support/coding_screen.h"
#include "support/game_fixture.h"

class PlayerSteps : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    leaderboard::setClient(&board);
  }

  void TearDown() override {
    leaderboard::setClient(nullptr);
    leaderboard::reset();
    GameFixture::TearDown();
  }

  // The board the game talks to: other players' apps are put on it, ours arrive by themselves.
  leaderboard::MemoryBoard board;

  // --- launching ---

  // A launch as the platform does it: the main routine, the loading screen, the title screen.
  void launchGame() {
    startGame();
    tasks::runPending();
    waitFor([&] { return sceneName() == "m_title"; }, 15000, "the title screen after loading");
    cmd("wait 3000");  // the title's buttons come up about 2.5 s in
  }

  // The process ends after an exit event and starts again on the same documents folder.
  void relaunch() {
    cmd("event exit");
    engine::resetAll();
    tasks::runPending();
    launchGame();
  }

  // Time away with the game suspended: the clock moves while nothing runs.
  void awayFor(long long seconds) {
    cmd("event suspend");
    cmd("clock +" + std::to_string(seconds));
    cmd("event resume");
  }

  // --- waiting ---

  template <typename Done>
  bool waitFor(Done done, int maxMs, const std::string& what) {
    for (int t = 0; t <= maxMs; t += 100) {
      if (done()) return true;
      driver::execute("wait 100");
    }
    ADD_FAILURE() << "waited " << maxMs << " ms for " << what << "; scene " << cmd("scene").dump();
    return false;
  }

  bool overlayOpen(const std::string& name) {
    const nlohmann::json answer = cmd("scene");  // held: the loop reads inside it
    for (const auto& o : answer["overlays"])
      if (o.get<std::string>() == name) return true;
    return false;
  }

  // Tutorial balloons pop up along the way; a player reads them and taps on.
  int closeBalloons() {
    int closed = 0;
    for (int i = 0; i < 12 && overlayOpen("ov_tutorial"); ++i) {
      cmd("wait 900");  // touches count once the balloon has popped
      cmd("tap veil");
      cmd("wait 400");
      ++closed;
    }
    EXPECT_FALSE(overlayOpen("ov_tutorial")) << "a balloon does not close";
    return closed;
  }

  // Lets the screen settle and closes whatever balloons came with it.
  void settle(int ms = 1500) {
    cmd("wait " + std::to_string(ms));
    closeBalloons();
  }

  // --- the new studio ---

  void nameStudio(const std::string& name, int fundsOption) {
    cmd("tap play");
    cmd("wait 600");
    ASSERT_EQ(sceneName(), "m_devname");
    cmd("type " + name);
    cmd("enter");
    cmd("wait 600");
    ASSERT_EQ(sceneName(), "m_funds");
    cmd("tap option" + std::to_string(fundsOption));
    waitFor([&] { return sceneName() == "m_menu"; }, 6000, "the dashboard after the funds");
    settle(2500);
  }

  // --- lists ---

  // Drags a scrolling list with a finger until `name` can be seen, the way a player looks for
  // a row. `grip` is a visible object inside the list to put the finger on.
  bool scrollToSee(const std::string& name, const std::vector<std::string>& grips) {
    for (int dir : {-1, 1}) {
      for (int i = 0; i < 30; ++i) {
        if (visible(name)) return true;
        std::string grip;
        for (const auto& g : grips)
          if (visible(g)) grip = g;
        if (grip.empty()) return false;
        cmd("press " + grip);
        for (int s = 0; s < 4; ++s) cmd("move " + grip + " 0 " + std::to_string(dir * 20));
        cmd("release " + grip);
        cmd("wait 600");
      }
    }
    return visible(name);
  }

  std::vector<std::string> numbered(const std::string& prefix, int from, int to,
                                    const std::string& suffix = "") {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back(prefix + std::to_string(i) + suffix);
    return out;
  }

  // --- making an app ---

  struct Design {
    std::string title;
    int category = 1;
    std::vector<int> features;  // rows to toggle (a new app starts with row 1 ticked)
    int priceSteps = 0;         // taps on the price's right arrow (a new app starts at 1)
  };

  // The dashboard's New-app row through the three wizard steps to the coding screen.
  void designApp(const Design& d) {
    closeBalloons();
    ASSERT_TRUE(scrollToSee("newapp", numbered("app", 1, 15, "_title"))) << "no New-app row";
    cmd("tap newapp");
    cmd("wait 400");
    ASSERT_EQ(sceneName(), "ov_appwiz1") << d.title;
    cmd("tap title");
    cmd("type " + d.title);
    cmd("tap next");
    settle(600);
    ASSERT_EQ(sceneName(), "ov_appwiz2") << d.title;
    chooseFeatures(d.category, d.features);
    cmd("tap next");
    settle(600);
    ASSERT_EQ(sceneName(), "ov_appwiz3") << d.title;
    for (int i = 0; i < d.priceSteps; ++i) cmd("tap price_right");
    cmd("tap okay");
    settle(1000);
    ASSERT_EQ(sceneName(), "m_game") << d.title;
  }

  void chooseFeatures(int category, const std::vector<int>& features) {
    for (int c = 1; c < category; ++c) cmd("tap cat_right");
    for (int f : features) {
      std::string row = "feature" + std::to_string(f);
      ASSERT_TRUE(scrollToSee(row, numbered("feature", 1, 10))) << row;
      cmd("tap " + row);
    }
  }

  // The Update button of a finished app, a feature toggled, through to the coding screen.
  void updateApp(int slot, const std::vector<int>& features, int priceSteps = 0) {
    std::string button = "app" + std::to_string(slot) + "_update";
    ASSERT_TRUE(scrollToSee(button, numbered("app", 1, 15, "_title"))) << button;
    cmd("tap " + button);
    cmd("wait 400");
    ASSERT_EQ(sceneName(), "ov_appwiz1") << slot;
    cmd("tap next");
    settle(600);
    ASSERT_EQ(sceneName(), "ov_appwiz2");
    chooseFeatures(1, {});
    for (int f : features) {
      std::string row = "feature" + std::to_string(f);
      ASSERT_TRUE(scrollToSee(row, numbered("feature", 1, 10))) << row;
      cmd("tap " + row);
    }
    cmd("tap next");
    settle(600);
    ASSERT_EQ(sceneName(), "ov_appwiz3");
    for (int i = 0; i < priceSteps; ++i) cmd("tap price_right");
    cmd("tap okay");
    settle(1000);
    ASSERT_EQ(sceneName(), "m_game");
  }

  // --- coding ---

  bool puzzleShown() { return visible("sym1") || visible("cell1"); }

  void solvePuzzle() {
    if (visible("sym1")) {
      for (const auto& f : sequenceFiles()) {
        closeBalloons();  // a balloon over the keys would take the touch
        cmd("tap " + keyWith(f));
      }
    } else {
      std::string odd = oddFile();
      closeBalloons();
      cmd("tap " + keyWith(odd));
    }
    cmd("wait 600");
  }

  // One coding stint solved without a wrong key; back on the dashboard afterwards.
  int codeStint() {
    settle(800);
    int solved = 0;
    while (puzzleShown() && solved < 40) {
      solvePuzzle();
      ++solved;
    }
    cmd("wait 2000");
    if (visible("ad_close")) {  // every second stint brings an interstitial
      cmd("tap ad_close");
      cmd("wait 200");
    }
    EXPECT_TRUE(visible("continue")) << "the stint did not finish";
    cmd("tap monitor");
    cmd("wait 500");
    EXPECT_EQ(sceneName(), "m_menu");
    return solved;
  }

  // Codes the app in `slot` stint after stint until it is finished; returns the stints.
  int codeUntilDone(int slot) {
    int stints = 0;
    for (; stints < 12; ++stints) {
      if (sceneName() != "m_game") {
        std::string app = "player.apps[" + std::to_string(slot) + "].";
        if (num(app + "progress") >= num(app + "complexity")) break;
        closeBalloons();
        std::string cont = "app" + std::to_string(slot) + "_continue";
        if (!scrollToSee(cont, numbered("app", 1, 15, "_title"))) break;
        cmd("tap " + cont);
        cmd("wait 500");
      }
      codeStint();
    }
    return stints;
  }

  // After the last stint: the completion overlay, the experience, any level-up pages and, for a
  // new app, the launch day. Returns the levels shown.
  int celebrate() {
    waitFor([&] { return overlayOpen("ov_appcomplete"); }, 3000, "the completion overlay");
    settle(800);
    waitFor([&] { return visible("launch") || !overlayOpen("ov_appcomplete"); }, 3000, "the Launch button");
    if (visible("launch")) cmd("tap launch");
    return afterAward();
  }

  // Waits out an experience award and answers whatever follows it on the dashboard.
  int afterAward() {
    int levelups = 0;
    for (int t = 0; t < 400; ++t) {
      cmd("wait 250");
      std::cout << "award: " << cmd("scene").dump() << " tut " << get("player.tutorial") << "\n";
      if (overlayOpen("ov_tutorial")) closeBalloons();
      if (overlayOpen("ov_levelup")) {
        ++levelups;
        cmd("wait 1500");
        for (int page = 0; page < 5 && overlayOpen("ov_levelup"); ++page) {
          cmd("tap ok");
          cmd("wait 700");
        }
        continue;
      }
      if (overlayOpen("ov_applaunch")) {
        cmd("wait 1500");
        closeBalloons();
        if (!visible("okay")) continue;
        cmd("tap okay");
        cmd("wait 600");
        continue;
      }
      if (cmd("scene")["overlays"].empty() && get("addingxp") == 0 && get("ovID") == 0) {
        cmd("wait 1500");  // a launch may follow 500 ms after the award
        if (cmd("scene")["overlays"].empty()) break;
      }
    }
    closeBalloons();
    return levelups;
  }

  // --- dashboard overlays ---

  // Answers the offline notice, when one comes; returns the total it showed.
  std::optional<std::string> takeOfflineNotice() {
    if (!waitFor([&] { return overlayOpen("ov_earnoffline"); }, 3000, "the offline notice")) return {};
    cmd("wait 2000");
    std::string total = fileOf("total");
    cmd("tap ok");
    cmd("wait 500");
    closeBalloons();
    return total;
  }

  void deleteApp(int slot) {
    std::string button = "app" + std::to_string(slot) + "_delete";
    ASSERT_TRUE(scrollToSee(button, numbered("app", 1, 15, "_title"))) << button;
    cmd("tap " + button);
    cmd("wait 400");
    ASSERT_TRUE(overlayOpen("ov_confirmdelete"));
    cmd("tap ok");
    cmd("wait 800");
  }

  // --- main screens ---

  void toTab(const std::string& tab) {
    cmd("tap tab_" + tab);
    settle(1200);  // a first visit brings its balloon 500 ms in
  }

  // A shop row bought and its experience (and any level-up) waited out.
  void buy(int item) {
    std::string button = "item" + std::to_string(item) + "_buy";
    ASSERT_TRUE(scrollToSee(button, numbered("item", 1, 31))) << "row " << item << " not offered";
    cmd("tap " + button);
    cmd("wait 400");
    ASSERT_TRUE(overlayOpen("ov_confirmbuy")) << "row " << item << " refused";
    cmd("tap okay");
    cmd("wait 400");
    for (int t = 0; t < 200 && get("addingxp") == 1; ++t) cmd("wait 250");
    cmd("wait 1200");
    for (int page = 0; page < 5 && overlayOpen("ov_levelup"); ++page) {
      cmd("wait 1200");
      cmd("tap ok");
      cmd("wait 700");
    }
    closeBalloons();
  }

  int64_t num(const std::string& key) {
    auto v = get(key);
    return v.is_number() ? v.get<int64_t>() : 0;
  }
  // What the apps' own counters hold: live sales add to them in full, offline earnings only for
  // the three best apps of each absence.
  int64_t appCounters() {
    int64_t sum = 0;
    for (int i = 1; i <= num("player.numapps"); ++i) {
      std::string k = "player.apps[" + std::to_string(i) + "].";
      sum += num(k + "sales") + num(k + "adrevenue");
    }
    return sum;
  }

  int64_t savedNum(const std::string& key) {
    auto v = saved(key);
    return v.is_number() ? v.get<int64_t>() : 0;
  }
};
