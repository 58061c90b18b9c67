#pragma once
// What the purchase confirmation calls on the shop when it closes (found with dynamic_cast on
// the overlay's below()).
class ShopHooks {
 public:
  virtual ~ShopHooks() = default;
  virtual void purchaseItem() = 0;       // OK: the purchase outcome becomes confirmed
  virtual void purchaseCancelled() = 0;  // Cancel or the back key: cancelled
};
