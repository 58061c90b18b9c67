/*
 * Splits a count of seconds into date and time fields through gameclock and writes them
 * zero-padded at fixed places.
 */
#include "core/time_stamp.h"

#include <cstdio>

#include "platform/clock.h"

std::string timeStampOf(int64_t seconds) {
  gameclock::Fields f = gameclock::toFields(seconds);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02dZ", f.year, f.month, f.day, f.hour,
                f.minute, f.second);
  return buffer;
}

std::string currentTimeStamp() {
  return timeStampOf(gameclock::now());
}
