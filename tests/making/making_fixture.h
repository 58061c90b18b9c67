#pragma once
// The real game with a loaded studio, for driving the wizard, the coding screen and the
// completion and launch overlays the way a player does.
#include <map>
#include <string>
#include <vector>

#include "core/catalogue.h"
#include "core/load_data.h"
#include "core/settings.h"
#include "core/state.h"
#include "platform/drive/driver.h"
#include "platform/leaderboard.h"
#include "platform/scene.h"
#include "support/coding_screen.h"
#include "support/game_fixture.h"

class MakingFixture : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    loadGame();
    player.name = "Tess Lindqvist";
    player.money = 5000;
    player.networth = 5000;
    // Every tutorial balloon already seen, unless a test wants one.
    player.tutorial = 6;
    player.tutorial4 = player.tutorial5 = player.tutorial6 = player.tutorial7 = player.tutorial8 =
        player.tutorial9 = 1;
  }

  void TearDown() override {
    leaderboard::reset();  // a test's fake board must not outlive it
    GameFixture::TearDown();
  }

  void go(const std::string& name, scene::Params params = {}) {
    scene::gotoScene(name, {.effect = scene::Effect::None, .time = 0, .params = params});
    cmd("wait 300");
  }

  void openWizard(int slot) {
    player.curappID = slot;
    go("ov_appwiz1", scene::Params().set("appID", slot));
  }

  // The wizard's Next, and the step it leads to coming in.
  void next() {
    cmd("tap next");
    cmd("wait 300");
  }

  // The wizard's first step as a player finishes it: the title typed, then on to the second.
  void nameTheApp(const std::string& title) {
    cmd("tap title");
    cmd("type " + title);
    next();
  }

  // A finished app in slot numapps + 1, saved as the wizard would have left it.
  App& addFinishedApp(const std::string& title, int category, std::initializer_list<int> features) {
    App a;
    a.title = title;
    a.category = category;
    for (int f : features) {
      a.feature[f] = 1;
      a.complexity += categories[category].complexity[f];
    }
    a.progress = a.complexity;
    a.price = 2;
    a.conversionrate = 5;
    a.lastconversionrate = 5;
    a.lifectr = 1;
    a.lifespan = 8;
    player.apps.resize(player.numapps);
    player.apps.push_back(a);
    player.numapps += 1;
    settings.set("player.numapps", player.numapps);
    return player.apps[player.numapps];
  }

  bool sequenceShown() { return driver::find("sym1") != nullptr; }

  bool puzzleShown() { return sequenceShown() || driver::find("cell1") != nullptr; }

  // Solves the puzzle on show with the right keys, and lets the next one come.
  void solvePuzzle() {
    if (sequenceShown()) {
      for (const auto& f : sequenceFiles()) cmd("tap " + keyWith(f));
    } else {
      cmd("tap " + keyWith(oddFile()));
    }
    cmd("wait 600");
  }

  // Solves puzzles until the stint has finished (the words blink and the monitor leads out).
  int codeStint() {
    int solved = 0;
    while (puzzleShown() && solved < 40) {
      solvePuzzle();
      ++solved;
    }
    cmd("wait 2000");
    return solved;
  }
};
