/*
 * Walks the process's own descriptors in /proc/self/fd, asks each for its two socket addresses,
 * and shuts the receiving half of the first one whose local port, peer port and peer address all
 * match. Addresses are compared as the text inet_ntop writes, so the caller has to pass that same
 * form. False means no match or an unreadable directory, and then nothing was shut.
 */
#include "server/stop_reading.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdlib>

namespace board {
namespace {

bool describe(const sockaddr_storage& a, std::string& address, int& port) {
  char text[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    if (!inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text)) return false;
    port = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    if (!inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text)) return false;
    port = ntohs(v6.sin6_port);
  } else {
    return false;
  }
  address = text;
  return true;
}

}  // namespace

bool stopReading(const std::string& peerAddress, int peerPort, int localPort) {
  DIR* dir = opendir("/proc/self/fd");
  if (!dir) return false;
  bool found = false;
  while (dirent* entry = readdir(dir)) {
    char* end = nullptr;
    long fd = std::strtol(entry->d_name, &end, 10);
    // Drops "." and "..", which are not numbers, and the descriptor this listing itself reads
    // through.
    if (end == entry->d_name || *end != '\0' || fd == dirfd(dir)) continue;
    sockaddr_storage local{}, peer{};
    socklen_t localSize = sizeof local, peerSize = sizeof peer;
    if (getsockname(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&local), &localSize) != 0) continue;
    // A listening socket has a local address but no peer, so it drops out here.
    if (getpeername(static_cast<int>(fd), reinterpret_cast<sockaddr*>(&peer), &peerSize) != 0) continue;
    std::string localAddress, address;
    int lport = 0, pport = 0;
    if (!describe(local, localAddress, lport) || !describe(peer, address, pport)) continue;
    if (lport == localPort && pport == peerPort && address == peerAddress) {
      // Neither the sending half nor the descriptor is closed, so its owner can still answer and
      // must still close it.
      shutdown(static_cast<int>(fd), SHUT_RD);
      found = true;
      break;
    }
  }
  closedir(dir);
  return found;
}

}  // namespace board
