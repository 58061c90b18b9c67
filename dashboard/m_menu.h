#pragma once
// m_menu, the studio dashboard: the header and tab bars, the optional stats panel (stars and
// seven days of sales), one row per app with its actions, and the New-app row. It settles the
// time away, runs the experience award after an app is finished and the main tutorial.
#include <array>
#include <vector>

#include "core/dashboard_hooks.h"
#include "core/keyhandler.h"
#include "core/levels.h"
#include "core/main_bars.h"
#include "platform/display.h"
#include "platform/scene.h"

class MenuScene : public BackKeyScene, public DashboardHooks {
 public:
  void create(const scene::Params& params) override;
  void destroy() override;

  void deleteApp() override;
  void deleteCancelled() override;
  void refreshApp() override;
  void earnXP() override;
  void showDay1() override;

  void menuTick();
  void buildAppList();
  void refreshStats();
  void refreshRow(int i);

 private:
  // One app row's objects that later ticks rewrite in place.
  struct Row {
    display::Weak<display::Group> group;
    display::Weak<display::Image> icon;
    display::Weak<display::Text> sales;
    std::array<display::Weak<display::Image>, 5> rating;
    display::Weak<display::Image> campaign;
    double top = 0, markX = 0;
  };
  struct StatsPanel {
    display::Weak<display::Group> group;
    std::array<display::Weak<display::Image>, 10> outer, inner;
    std::array<display::Weak<display::Image>, 9> dots;
    display::Weak<display::Text> title;
    std::array<display::Weak<display::Rect>, 7> bars;
    std::array<display::Weak<display::Text>, 7> amounts;
    double chartBase = 0;
  };
  struct TopPlace {
    int app = 0;
    int64_t copies = 0;
    int64_t revenue = 0;
  };

  bool mayAct() const;  // no award, no energy animation, no offline notice pending
  void leaveFor(const std::string& name, scene::Options options);
  void runCollectOffline();
  void showOfflineNotice();
  void showLevelUp(const Unlocks& unlocked);
  void showAppLaunch();
  void startTutorialStep(double delayMs);
  void startDelete(int i);
  void pollDelete();
  void toggleGraph();
  void onStarTouched(int n);
  void dropIcon(int i);
  display::Emitter* burstAt(display::Group* parent, double x, double y);

  void buildStatsPanel(display::Group* content, double& y);
  void buildRow(display::Group* content, int i, double y);
  void buildNewAppRow(display::Group* content, double y);
  void paintRating(int i);
  void paintCampaignMark(int i);  // shown while the app's boost runs

  // Screen state, fresh on every entry.
  // The delete question's answer, which the poll acts on once the overlay has gone.
  enum class DeleteAnswer { Awaited, Confirmed, Cancelled };
  DeleteAnswer deleteAnswer_ = DeleteAnswer::Awaited;
  bool offlinePending_ = false;
  bool offlineDue_ = false;
  int64_t offlineTotal_ = 0;
  std::array<TopPlace, 3> top_{};
  bool leaving_ = false;

  ui::MainBars bars_;
  display::Weak<display::ScrollList> list_;
  display::Weak<display::Group> effects_;  // falling icons, tokens and bursts over the list
  StatsPanel stats_;
  std::vector<Row> rows_;  // index 0 unused: rows_[i] is app i
  timers::Handle deletePoll_;
  timers::Handle tick_;
};

void registerMenu();
