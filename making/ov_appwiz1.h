#pragma once
// Wizard step 1: the app's title. Entered with appID (a slot; numapps + 1 for a new app).
void registerAppWiz1();
