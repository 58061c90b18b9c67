#pragma once
// The start-up reachability probe: can a plain TCP connection be opened to host:port within
// the time-out? Blocking; the connection is closed at once.
#include <string>

namespace network {

bool canConnect(const std::string& host, int port, double timeoutSeconds);
// The host and port a web address names ("http://127.0.0.1:8765/x" is 127.0.0.1 and 8765;
// without a port 80 for http, 443 for https). False for anything else.
bool hostAndPort(const std::string& url, std::string& host, int& port);
// Fixes the answer (the driver's --offline / --online); reset() restores the real probe.
void forceResult(bool online);
void reset();

}  // namespace network
