/*
 * Keeps one process-wide flag, read afresh at each present() call.
 */
#include "platform/services/standins.h"

namespace standins {

namespace {
bool g_present = false;
}

void setPresent(bool present) {
  g_present = present;
}

bool present() {
  return g_present;
}

}  // namespace standins
