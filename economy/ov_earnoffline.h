#pragma once
// ov_earnoffline: what the apps earned while the player was away, with the three best sellers.
// Parameters: overallrev, totalrev1..3 and appiconID1..3 (0 for an empty place). Test ids: see
// docs/driver.md.
void registerEarnOffline();
