#pragma once
// Which catalogue rows the shop offers right now: unlocked by level, not yet taken, and with the
// row's own condition met (the AppShop tiers one after another, the monitors, window views and
// pets in order, the campaign only while app 1 runs no boost, the free-energy section only while
// something in it is left). Rebuilt on every visit and after every purchase.
#include <string>
#include <vector>

#include "core/state.h"

struct OfferedRow {
  std::string title1, title2, caption, caption2;
  int64_t price = 0;
  int energy = 0;
  int xp = 0;
  int unlockon = 0;
  int itemtype = 0;
  std::string icon;
  int real_id = 0;  // the catalogue index
};

// The offered rows in catalogue order; `videoLoaded` says whether a rewarded video is ready.
std::vector<OfferedRow> buildOfferedRows(bool videoLoaded);

// True when catalogue row `index` is taken (bought, or the offer used).
bool itemTaken(int index);
