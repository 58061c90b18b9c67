#pragma once
// The local clock. Every reading of the date and time in the game goes through here, so the
// headless driver can move it. Times are whole seconds on one scale: the local wall-clock time
// counted as if it were UTC (no time zone arithmetic leaks into the game). Seconds and fields
// convert both ways with toFields/fromFields.
#include <cstdint>

namespace gameclock {

struct Fields {
  int year = 1970, month = 1, day = 1;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
};

// Current local time in seconds.
int64_t now();
Fields toFields(int64_t seconds);
// Normalises out-of-range fields the way a calendar would (day 32 of January is 1 February).
int64_t fromFields(const Fields& f);

// Milliseconds since the process started, on the frame loop's clock (timers use it).
double millis();

// The backend's clock; the headless one is moved by the driver.
class Source {
 public:
  virtual ~Source() = default;
  virtual int64_t now() = 0;
  virtual double millis() = 0;
};
void setSource(Source* source);  // nullptr: the system clock

}  // namespace gameclock
