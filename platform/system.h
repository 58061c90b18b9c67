#pragma once
// Application events, native alerts and local notifications. The game may rely on this:
// - the event listener gets Start once after start-up, then Suspend/Resume in pairs, and Exit
//   when the platform closes the app (a kill sends nothing);
// - alerts do not block: the callback runs later with the index of the button pressed (from 1);
// - schedule() returns an id; cancelAll() removes every pending notification of the game.
#include <functional>
#include <string>
#include <vector>

namespace systemevents {

enum class AppEvent { Start, Resume, Suspend, Exit };
const char* appEventName(AppEvent e);
// The listener reports whether it handled the event.
void setListener(std::function<bool(AppEvent)> listener);
void dispatch(AppEvent e);  // the backends call this

}  // namespace systemevents

namespace alerts {

void show(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
          std::function<void(int button)> done = {});

}  // namespace alerts

namespace notifications {

struct Notification {
  std::string alert;
  int badge = 0;
  std::string sound;
};

struct Arrival {
  enum class Kind { Local, Remote } kind = Kind::Local;
  std::string alert;
};

// The launch arguments: a notification the game was opened from, if any.
bool launchedFromNotification(Notification& out);
void setLaunchNotification(const Notification& n);  // backends

void start();
int schedule(double secondsAhead, const Notification& n);
void cancelAll();
int pendingCount();
void setBadge(int n);
void setListener(std::function<void(const Arrival&)> listener);
void deliver(const Arrival& a);  // backends and the driver

}  // namespace notifications
