#pragma once
// m_charts, the middle main screen: "AppShop Charts", the best apps of all players as fetched at
// start-up (topapps), with an offline notice when the start-up found no network. Built anew on
// every visit; it fetches nothing itself.
#include "core/keyhandler.h"
#include "core/main_bars.h"
#include "platform/scene.h"

class ChartsScene : public BackKeyScene {
 public:
  void create(const scene::Params& params) override;
  void destroy() override;

 private:
  void buildList(double top, double bottom);
  void tick();
  void leaveFor(const char* name, scene::Options options);

  ui::MainBars bars_;
};

void registerCharts();
