#pragma once
// ov_confirmbuy: asks to confirm a shop purchase or a free-energy offer. Parameters `title1`,
// `title2`, `caption`, `caption2`, `price`, `energy`, `itemtype` (1 a bought item, 97 an
// offer). Once hidden it reports to the shop below: purchaseItem after OK, purchaseCancelled
// after Cancel, the back key or anything else that took it away.
void registerConfirmBuy();
