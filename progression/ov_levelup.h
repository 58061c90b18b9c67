#pragma once
// ov_levelup: what a new level brought, one page per kind unlocked (category, features, store
// upgrades, prices, always in that order). Parameters `newcat`, `newfeatures`, `newitems`,
// `newprices` (0 or 1) and `source` (levelupfrom::). Once hidden it sets ovID to
// ovid::kNone and, from the dashboard, calls showDay1 on it.
#include <array>
#include <functional>
#include <vector>

#include "core/levels.h"
#include "platform/display.h"
#include "platform/scene.h"

// Where the level-up overlay was opened from (its `source` parameter).
namespace levelupfrom {
inline constexpr int kDashboard = 1;
inline constexpr int kShop = 2;
}  // namespace levelupfrom

class LevelUpOverlay : public scene::Scene {
 public:
  void create(const scene::Params& params) override;
  void hide(scene::Phase phase) override;

 private:
  void firstReveal();
  void reveal(int kind, bool slideTitleAfter);
  void okReleased();

  int source_ = levelupfrom::kDashboard;
  std::vector<int> pages_;  // kinds 0..3 with a flag of 1, in order
  int page_ = 1;            // the page shown, counted from 1
  bool closing_ = false;
  display::Weak<display::Text> title_, hint_;
  display::Weak<display::Image> pop_;
  std::array<display::Weak<display::Image>, 4> icons_;
  display::Weak<display::Image> smile_;
  double titleX_ = 0, hintX_ = 0;
};

void registerLevelUpOverlay();

// Opens ov_levelup with the pages of what the award's levels unlocked (already applied and
// saved by the award) over the blurred backdrop of `screen` (`source` one of levelupfrom::).
// `onOpen` runs when it opens (it may wait for another overlay).
void openLevelUp(display::Group* screen, int source, const Unlocks& unlocked,
                 std::function<void()> onOpen = {});
