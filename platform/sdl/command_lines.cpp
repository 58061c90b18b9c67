#include "platform/sdl/command_lines.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace sdlwin {

std::vector<std::string> CommandLines::take(int timeoutMs) {
  std::vector<std::string> lines;
  if (!ended_) {
    pollfd p{fd_, POLLIN, 0};
    int timeout = timeoutMs;
    // Read everything that is there now; only the first look may wait.
    while (poll(&p, 1, timeout) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR))) {
      char buf[4096];
      ssize_t n = read(fd_, buf, sizeof buf);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) break;
      if (n <= 0) {
        ended_ = true;
        break;
      }
      pending_.append(buf, static_cast<size_t>(n));
      timeout = 0;
    }
  }
  size_t start = 0;
  for (size_t nl; (nl = pending_.find('\n', start)) != std::string::npos; start = nl + 1) {
    lines.push_back(pending_.substr(start, nl - start));
  }
  pending_.erase(0, start);
  if (ended_ && !pending_.empty()) {
    lines.push_back(pending_);  // a last line without its newline
    pending_.clear();
  }
  return lines;
}

}  // namespace sdlwin
