#pragma once
// Which catalogue rows the shop offers right now: unlocked by level, not yet taken, and with the
// row's own condition met (the AppShop tiers one after another, the monitors, window views and
// pets in order, the campaign only while app 1 runs no boost, a social offer only with its page
// set, the free-energy section only while something in it is left). Rebuilt on every visit and after every
// purchase.
#include <string>
#include <vector>

#include "core/state.h"

// A catalogue row as the shop offers it, with the catalogue index it came from.
struct OfferedRow : ShopItem {
  int real_id = 0;
};

// The offered rows in catalogue order; `videoLoaded` says whether a rewarded video is ready.
std::vector<OfferedRow> buildOfferedRows(bool videoLoaded);

// True when catalogue row `index` is taken (bought, or the offer used).
bool itemTaken(int index);

// The page a social offer opens, as the build sets it; "" for every other row, and for an offer
// whose page the build does not set (that offer is then not made: it would pay for nothing).
std::string offerPage(int index);
