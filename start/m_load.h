#pragma once
// m_load, the loading screen: finishes the start-up (the second loading pass, the run count, the
// sound switches, the time away, the sales tick) while a bar counts to 100 %, then leads to the
// title screen. Test ids: see docs/driver.md.
void registerLoad();

// The loading screen's counters after one progress tick: the bar goes up by 2, and every 10 %
// the next symbol (2 to 10) appears.
struct LoadProgress {
  int percentage = 0;
  int step = 0;
  int symbolsShown = 1;
  // Advances one tick; true when a symbol became visible (symbolsShown is its number).
  bool tick();
};
