// Application events, native alerts and local notifications.
#include "platform/system.h"

#include <map>

#include "platform/engine/backend.h"
#include "platform/engine/calls.h"
#include "platform/tasks.h"

namespace systemevents {

namespace {
// One listener at a time: setListener() replaces the previous one, and an empty function removes
// it.
std::function<bool(AppEvent)> g_listener;
}

const char* appEventName(AppEvent e) {
  switch (e) {
    case AppEvent::Start:
      return "applicationStart";
    case AppEvent::Resume:
      return "applicationResume";
    case AppEvent::Suspend:
      return "applicationSuspend";
    case AppEvent::Exit:
      return "applicationExit";
  }
  return "";
}

void setListener(std::function<bool(AppEvent)> listener) {
  g_listener = std::move(listener);
}

// The listener's bool answer is dropped here, so it changes nothing for the caller; with no
// listener the event passes unheard.
void dispatch(AppEvent e) {
  if (g_listener) g_listener(e);
}

}  // namespace systemevents

namespace alerts {

void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
          std::function<void(int)> done) {
  std::string names;
  // Labels "Yes" and "No" are recorded as "Yes|No"; the backend gets only the title and message.
  for (auto& b : buttons) names += (names.empty() ? "" : "|") + b;
  calls::record("alert", title + ": " + message + " [" + names + "]");
  engine::backend().showAlert(title, message);
  // Native alerts answer later; ours answer with the first button on the next frame.
  if (done) tasks::post([done] { done(1); });
}

}  // namespace alerts

namespace notifications {

namespace {
// Entries stay until cancelAll() or resetSystem() empties the map; deliver() takes none out, so
// pendingCount() still counts those already delivered.
std::map<int, Notification> g_pending;
int g_next = 1;
// g_launch means something only while this is true.
bool g_hasLaunch = false;
Notification g_launch;
std::function<void(const Arrival&)> g_listener;
}  // namespace

// On false `out` is left untouched. A true answer uses nothing up, so asking again gives the same
// notification.
bool launchedFromNotification(Notification& out) {
  if (!g_hasLaunch) return false;
  out = g_launch;
  return true;
}

void setLaunchNotification(const Notification& n) {
  g_launch = n;
  g_hasLaunch = true;
}

void start() {
  calls::record("notifications", "start");
}

int schedule(double secondsAhead, const Notification& n) {
  int id = g_next++;
  g_pending[id] = n;
  // The cast drops the fraction for the record only: 90.7 reads "90 s", while the backend gets
  // 90.7.
  calls::record("notifications",
                "schedule in " + std::to_string(static_cast<long long>(secondsAhead)) + " s: " + n.alert);
  engine::backend().scheduleNotification(id, secondsAhead, n.alert);
  return id;
}

void cancelAll() {
  g_pending.clear();
  calls::record("notifications", "cancel all");
  engine::backend().cancelNotifications();
}

int pendingCount() {
  return static_cast<int>(g_pending.size());
}

void setBadge(int n) {
  calls::record("notifications", "badge " + std::to_string(n));
}

void setListener(std::function<void(const Arrival&)> listener) {
  g_listener = std::move(listener);
}

void deliver(const Arrival& a) {
  if (g_listener) g_listener(a);
}

}  // namespace notifications

namespace engine {
// Clears the state directly instead of through cancelAll(), so nothing is recorded and the backend
// is not called. Ids start from 1 again, which cancelAll() does not do.
void resetSystem() {
  systemevents::setListener({});
  notifications::g_pending.clear();
  notifications::g_next = 1;
  notifications::g_hasLaunch = false;
  notifications::g_launch = {};
  notifications::setListener({});
}
}  // namespace engine
