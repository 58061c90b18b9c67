#pragma once
// A board on loopback that answers with raw bytes of the test's choosing: endless header lines,
// endless bodies, a byte at a time. No HTTP library would send these, which is the point. One
// connection at a time on its own thread; every answer ends by a cap on bytes and on time, so a
// client that never stops reading cannot keep a test running.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace boardtest {

// One accepted connection, as the answer script sees it.
class HostileConnection {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::size_t kMaxBytes = 512u << 20;
  static constexpr auto kMaxTime = std::chrono::seconds(15);

  explicit HostileConnection(int fd) : fd_(fd), end_(Clock::now() + kMaxTime) {}

  // False once the client has hung up, or a cap is reached.
  bool send(std::string_view bytes) {
    while (!bytes.empty()) {
      if (sent_ >= kMaxBytes || Clock::now() > end_) return false;
      ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
      if (n <= 0) {
        hungUp_ = true;
        return false;
      }
      sent_ += static_cast<std::size_t>(n);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
  }
  // `piece` again and again until the client hangs up.
  void sendForever(std::string_view piece) {
    std::string block;
    while (block.size() < (64u << 10)) block.append(piece);
    while (send(block)) {
    }
  }
  // One byte at a time, `gap` apart, round and round `text`.
  void drip(std::string_view text, std::chrono::milliseconds gap) {
    for (std::size_t i = 0; send(text.substr(i % text.size(), 1)); ++i) std::this_thread::sleep_for(gap);
  }
  // Says nothing until the client gives up.
  void stayQuiet() {
    char c;
    while (Clock::now() < end_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && ::recv(fd_, &c, 1, MSG_DONTWAIT) == 0) {
        hungUp_ = true;
        return;
      }
    }
  }

  std::size_t sent() const { return sent_; }
  bool hungUp() const { return hungUp_; }

 private:
  int fd_;
  Clock::time_point end_;
  std::size_t sent_ = 0;
  bool hungUp_ = false;
};

class HostileServer {
 public:
  using Script = std::function<void(HostileConnection&)>;

  HostileServer() {
    listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof a;
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listen_, 16) == 0 &&
        ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &size) == 0) {
      port_ = ntohs(a.sin_port);
    }
    thread_ = std::thread([this] { serve(); });
  }
  ~HostileServer() {
    stopping_ = true;
    thread_.join();
    ::close(listen_);
  }
  HostileServer(const HostileServer&) = delete;
  HostileServer& operator=(const HostileServer&) = delete;

  int port() const { return port_; }
  void answer(Script script) {
    std::lock_guard lock(mutex_);
    script_ = std::move(script);
  }
  // Whole answers that may be sent in one go.
  void answerWith(std::string bytes) {
    answer([bytes = std::move(bytes)](HostileConnection& c) { c.send(bytes); });
  }

  // The request heads read so far, oldest first.
  std::vector<std::string> requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  // How much the last answer got out before the client hung up (or the caps ended it), once
  // the server is done with it.
  std::size_t lastSent() {
    settle();
    return lastSent_;
  }
  bool lastHungUp() {
    settle();
    return lastHungUp_;
  }

 private:
  void serve() {
    while (!stopping_) {
      pollfd p{listen_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) continue;
      timeval t{1, 0};
      ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &t, sizeof t);
      ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &t, sizeof t);
      {
        std::lock_guard lock(mutex_);
        busy_ = true;
      }
      std::string head = readRequest(fd);
      Script script;
      {
        std::lock_guard lock(mutex_);
        requests_.push_back(head);
        script = script_;
      }
      HostileConnection connection(fd);
      if (script && !head.empty()) script(connection);
      lastSent_ = connection.sent();
      lastHungUp_ = connection.hungUp();
      ::shutdown(fd, SHUT_WR);
      ::close(fd);
      {
        std::lock_guard lock(mutex_);
        busy_ = false;
      }
      idle_.notify_all();
    }
  }

  void settle() {
    std::unique_lock lock(mutex_);
    idle_.wait_for(lock, HostileConnection::kMaxTime + std::chrono::seconds(5), [this] { return !busy_; });
  }

  // The head and any body it announces, at most 64 KB; "" when the client sent no whole head.
  static std::string readRequest(int fd) {
    std::string in;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t want = 0;
    while (in.size() < (64u << 10)) {
      if (headEnd == std::string::npos) {
        headEnd = in.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
          headEnd += 4;
          auto at = in.find("Content-Length: ");
          want = at != std::string::npos && at < headEnd ? std::stoul(in.substr(at + 16)) : 0;
        }
      }
      if (headEnd != std::string::npos && in.size() >= headEnd + want) return in.substr(0, headEnd);
      ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) return "";
      in.append(buffer, static_cast<std::size_t>(n));
    }
    return "";
  }

  int listen_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  Script script_;
  std::vector<std::string> requests_;
  bool busy_ = false;
  std::condition_variable idle_;
  std::atomic<std::size_t> lastSent_{0};
  std::atomic<bool> lastHungUp_{false};
  std::thread thread_;
};

// Resident memory of this process in MB, from /proc.
inline double residentMegabytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

}  // namespace boardtest
