// The reachability probe in the page: the page asks before the game starts (the board answers,
// or, with no board, the browser says it is online) and the game reads that answer here.
#include <emscripten.h>

#include <optional>

#include "platform/network.h"

namespace network {

namespace {
std::optional<bool> g_forced;
}

bool canConnect(const std::string&, int, double) {
  if (g_forced) return *g_forced;
  return EM_ASM_INT({ return Module['ovr'] && Module['ovr'].online ? 1 : 0; }) != 0;
}

void forceResult(bool online) {
  g_forced = online;
}

void reset() {
  g_forced.reset();
}

}  // namespace network
