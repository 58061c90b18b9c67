#pragma once
// What a confirmed shop purchase does to the game state: the free-energy offers (energy, the
// social page or the rewarded video) and the upgrades (their effect, the price in coins and
// energy, the experience to award). Everything it changes is saved before it returns.
// The screen around it plays the sounds, runs the award and the tokens, and redraws.

struct PurchaseOutcome {
  int tokens = 0;        // energy tokens to fly to the header (the free offers)
  bool awardXp = false;  // an upgrade: player.xpearned is set, the award should start
};

// Applies the purchase of catalogue row `index` (player.itemID). A row that is not in the
// catalogue, a heading, or an offer already taken changes nothing.
PurchaseOutcome applyPurchase(int index);
