#pragma once
// The coding screen: one coding stint of an app. Entered with appID, complexity, bugs and
// update (1 for the one stint of an update).
void registerCodingScreen();
