/*
 * Turns clock text from scripts into seconds and moves a virtual clock with them; driveClockWith()
 * installs two callbacks in the driver, both holding the clock by reference.
 */
#include "platform/drive/clock_commands.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/drive/driver.h"

namespace driver {

bool parseLocalTime(const std::string& text, long long& seconds) {
  gameclock::Fields f;
  char extra = 0;
  // The trailing %c makes a seventh match when text follows the seconds, so "2024-01-02T03:04:05Z"
  // is rejected just as a short stamp is.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &f.year, &f.month, &f.day, &f.hour, &f.minute,
                  &f.second, &extra) != 6) {
    return false;
  }
  if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > 31 || f.hour > 23 || f.minute > 59 ||
      f.second > 59) {
    return false;
  }
  seconds = gameclock::fromFields(f);
  return true;
}

void driveClockWith(gameclock::VirtualClock& clock) {
  setClockMover([&clock](const std::string& how) {
    if (!how.empty() && how[0] == '+') {
      char* end = nullptr;
      long long s = std::strtoll(how.c_str() + 1, &end, 10);
      // A lone "+" would otherwise parse as 0, so the length is checked too.
      if (how.size() < 2 || !end || *end) throw std::runtime_error("clock +SECONDS");
      clock.move(s);
    } else if (how.rfind("set ", 0) == 0) {
      long long t = 0;
      if (!parseLocalTime(how.substr(4), t)) throw std::runtime_error("clock set YYYY-MM-DDTHH:MM:SS");
      clock.set(t);
    } else {
      throw std::runtime_error("clock takes +SECONDS or set STAMP");
    }
  });
  setTimeAway([&clock](double ms) { clock.passAway(ms); });
}

}  // namespace driver
