// The reachability probe: a plain TCP connect with a time-out, closed at once.
#include "platform/network.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <optional>

namespace network {

namespace {
// Empty means a real probe; a set value, true or false, is the answer without touching the
// network.
std::optional<bool> g_forced;

bool tryAddress(const addrinfo* ai, int timeoutMs) {
  int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
  if (fd < 0) return false;
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
  bool ok = false;
  if (::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0) {
    ok = true;
  } else if (errno == EINPROGRESS) {
    // The socket turns writable when the connect fails as well as when it succeeds, so SO_ERROR
    // decides which it was.
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, timeoutMs) == 1) {
      int err = 0;
      socklen_t len = sizeof err;
      ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
    }
  }
  ::close(fd);
  return ok;
}
}  // namespace

// Blocks the caller during the lookup and the connects. Tries the addresses in turn until one
// accepts.
bool canConnect(const std::string& host, int port, double timeoutSeconds) {
  if (g_forced) return *g_forced;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  if (::getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found) return false;
  // Set after the name lookup and shared by all addresses: with 3 seconds, a first address that
  // takes 2 leaves 1 for the next.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  bool ok = false;
  for (addrinfo* ai = found; ai && !ok; ai = ai->ai_next) {
    auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Also keeps a negative time from poll, which would take it as waiting without end.
    if (left.count() <= 0) break;
    ok = tryAddress(ai, static_cast<int>(left.count()));
  }
  ::freeaddrinfo(found);
  return ok;
}

void forceResult(bool online) {
  g_forced = online;
}
void reset() {
  g_forced.reset();
}

}  // namespace network
