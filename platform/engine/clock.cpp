// The local clock: seconds of local wall-clock time counted as if they were UTC, so the game
// never meets time zones; the system source adds the zone offset once, here.
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace gameclock {

namespace {

class SystemSource : public Source {
 public:
  int64_t now() override {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    return static_cast<int64_t>(t) + local.tm_gmtoff;
  }
  double millis() override {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return duration<double, std::milli>(steady_clock::now() - start).count();
  }
};

Source* g_source = nullptr;

Source& source() {
  static SystemSource system;
  return g_source ? *g_source : system;
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian), valid far beyond any save.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void civilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t yy = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yy + (m <= 2));
}

int64_t floorDiv(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

int64_t now() {
  return source().now();
}
double millis() {
  return source().millis();
}
void setSource(Source* s) {
  g_source = s;
}

Fields toFields(int64_t seconds) {
  int64_t days = floorDiv(seconds, 86400);
  int64_t rest = seconds - days * 86400;
  Fields f;
  civilFromDays(days, f.year, f.month, f.day);
  f.hour = static_cast<int>(rest / 3600);
  f.minute = static_cast<int>(rest / 60 % 60);
  f.second = static_cast<int>(rest % 60);
  return f;
}

int64_t fromFields(const Fields& f) {
  // Months outside 1..12 roll the year; days, hours and so on simply add up.
  int64_t y = f.year, m = f.month - 1;
  y += floorDiv(m, 12);
  m -= floorDiv(m, 12) * 12;
  int64_t days = daysFromCivil(y, static_cast<unsigned>(m + 1), 1) + (f.day - 1);
  return days * 86400 + static_cast<int64_t>(f.hour) * 3600 + static_cast<int64_t>(f.minute) * 60 + f.second;
}

}  // namespace gameclock
