/*
 * Holds one process-wide millisecond value, 0 until setVirtualMillis replaces it.
 */
#include "platform/engine/internal.h"

namespace engine::internal {

namespace {
double g_ms = 0;
}

void setVirtualMillis(double ms) {
  g_ms = ms;
}
double virtualMillis() {
  return g_ms;
}

}  // namespace engine::internal
