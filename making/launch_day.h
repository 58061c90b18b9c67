#pragma once
// What a launch day does to the app and the studio: the one-in-a-hundred AppShop feature and
// the three first sales with their ratings, each saved at once in one rewrite.

// Stars of one launch review: 1 above 5 bugs, 1..3 with 1 to 5 bugs, 2..5 bug-free.
int drawLaunchStars(int bugs);

// Draws whether the launch is featured; when it is, the app at `slot` sells at 25 until the
// next day change. Returns whether it was.
bool drawAppShopFeature(int slot);

// One first buyer: the price as a sale, a download and a rating of `stars`, saved together.
void recordLaunchSale(int slot, int stars);
