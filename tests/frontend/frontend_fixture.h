#pragma once
// The game in-process with helpers for the front-end screens: start on a screen as the player
// would see it, and read what the platform was asked to do.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "core/settings.h"
#include "core/state.h"
#include "platform/scene.h"
#include "support/game_fixture.h"

class FrontendTest : public GameFixture {
 protected:
  // A new game's store, read from the empty documents folder as the start-up would.
  void SetUp() override {
    GameFixture::SetUp();
    settings.load();
  }

  // Goes to `name` and lets `ms` of game time run.
  void open(const std::string& name, int ms = 300) {
    scene::gotoScene(name, {});
    cmd("wait " + std::to_string(ms));
  }
  // The title screen with its opening finished (buttons up after about 2.5 s, frame steps included).
  void openTitle() { open("m_title", 3000); }

  // Platform calls since the last ask, e.g. "analytics: ...".
  std::vector<std::string> calls() { return cmd("calls")["calls"].get<std::vector<std::string>>(); }
  static int count(const std::vector<std::string>& calls, const std::string& part) {
    return static_cast<int>(std::count_if(
        calls.begin(), calls.end(), [&](const std::string& c) { return c.find(part) != std::string::npos; }));
  }
  static std::string item(const std::string& name) { return "ITEM_NAME=" + name + " "; }

  std::vector<std::string> texts() { return cmd("texts")["texts"].get<std::vector<std::string>>(); }
  bool showsText(const std::string& t) {
    auto v = texts();
    return std::find(v.begin(), v.end(), t) != v.end();
  }
};
