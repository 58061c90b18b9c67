#pragma once
// Ends the reading side of the connection from a given peer, so that after a refused request
// the unread rest of its body can never be taken for a next request: the answer still goes
// out, then the connection closes. httplib keeps the socket to itself, so it is found by its
// addresses among the process's open sockets.
#include <string>

namespace board {

// True when a matching socket was found.
bool stopReading(const std::string& peerAddress, int peerPort, int localPort);

}  // namespace board
