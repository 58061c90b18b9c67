#pragma once
// Wizard step 3: the icon and the price; Okay creates or rewrites the app. Entered with appID.
void registerAppWiz3();
