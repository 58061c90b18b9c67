#pragma once
// The local clock as scripts name it: "YYYY-MM-DDTHH:MM:SS" (--now, `clock set`), and the driver's
// `clock` command moving a virtual clock (`clock +SECONDS`, `clock set STAMP`).
#include <string>

#include "platform/shared/virtual_clock.h"

namespace driver {

// Parses "YYYY-MM-DDTHH:MM:SS" into local seconds; false for anything else or an impossible field.
bool parseLocalTime(const std::string& text, long long& seconds);
// Makes the driver's `clock` command move `clock` (which must outlive the driver's use of it),
// and time in the background pass on it.
void driveClockWith(gameclock::VirtualClock& clock);

}  // namespace driver
