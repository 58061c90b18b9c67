#pragma once
// Okay of wizard step 3: spends the design's cost and writes the whole app record of slot
// newapp.appID from newapp and newfeatures, with the money and the app count, in one rewrite.
// newapp.icon and newapp.price must be set first.

// First conversion rate of a new app: 1, 2 or 4 by complexity band, 5 more when it is free.
int firstConversionRate(int complexity, int price);

// Creates the new app (slot numapps + 1) or rewrites the updated one, saves it, removes the
// board entry of a renamed update and logs the analytics item.
void commitDesign();
