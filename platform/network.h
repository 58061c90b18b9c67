#pragma once
// The start-up reachability probe: can a plain TCP connection be opened to host:port within
// the time-out? Blocking; the connection is closed at once.
#include <string>

namespace network {

bool canConnect(const std::string& host, int port, double timeoutSeconds);
// Fixes the answer (the driver's --offline / --online); reset() restores the real probe.
void forceResult(bool online);
void reset();

}  // namespace network
