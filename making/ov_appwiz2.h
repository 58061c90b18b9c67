#pragma once
// Wizard step 2: the category and the features. Entered with appID.
void registerAppWiz2();
