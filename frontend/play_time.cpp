/*
 * Turns a count of seconds into clock text.
 */
#include "frontend/play_time.h"

#include <cstdio>

std::string formatPlayTime(int64_t seconds) {
  if (seconds < 0) seconds = 0;
  // For example, 3725 seconds gives 1 hour, 2 minutes and 5 seconds, shown as 01:02:05.
  long long h = seconds / 3600, m = seconds % 3600 / 60, s = seconds % 60;
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", h, m, s);
  return buf;
}
