#pragma once
// The arithmetic of a design in wizard step 2: what an update costs before any change, and
// how ticking a feature moves the running totals.
#include <cstdint>

#include "core/one_based.h"

struct DesignTotals {
  int complexity = 0;
  int64_t cost = 0;
};

// The base charge of updating an app of this complexity: 200 up to 5, 400 up to 10, 600 above.
int64_t updateCharge(int complexity);

// The totals after feature `index` (cost, complexity) moved to `ticked`. `before` holds the
// states the design is measured against (the app's features for an update, none for a new
// app): moving away from that state adds the feature, moving back to it takes it off again.
DesignTotals afterToggle(DesignTotals totals, const OneBased<int>& before, int index, bool ticked,
                         int64_t featureCost, int featureComplexity);
