#pragma once
// What the dashboard's overlays call on it when they close. An overlay finds it with
// dynamic_cast<DashboardHooks*>(below()) and calls nothing when the scene below is another.
class DashboardHooks {
 public:
  virtual ~DashboardHooks() = default;
  virtual void deleteApp() = 0;        // ov_confirmdelete after OK
  virtual void deleteCancelled() = 0;  // ov_confirmdelete after Cancel
  virtual void refreshApp() = 0;       // ov_applaunch
  virtual void earnXP() = 0;           // ov_appcomplete, after it has set player.xpearned
  virtual void showDay1() = 0;         // ov_levelup opened with source 1
};
