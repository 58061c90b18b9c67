/*
 * Pure arithmetic on the values passed in; nothing is stored between calls.
 */
#include "making/design_rules.h"

int64_t updateCharge(int complexity) {
  if (complexity <= 0) return 0;
  if (complexity <= 5) return 200;
  if (complexity <= 10) return 400;
  return 600;
}

DesignTotals afterToggle(DesignTotals totals, const OneBased<int>& before, int index, bool ticked,
                         int64_t featureCost, int featureComplexity) {
  // An index missing from before counts as unticked, so ticking it adds the cost.
  bool was = before.has(index) && before[index] == 1;
  int sign = ticked != was ? 1 : -1;
  totals.cost += sign * featureCost;
  totals.complexity += sign * featureComplexity;
  return totals;
}
