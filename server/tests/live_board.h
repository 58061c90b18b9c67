#pragma once
// An in-process board on a loopback port, served from its own thread, plus the small raw-socket
// helper the framing tests need (httplib's client would never send such requests).
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "leaderboard/board_fixture.h"
#include "platform/services/leaderboard_httplib.h"
#include "server/board_server.h"

namespace boardtest {

inline const char* kPublic = "public-code-for-tests";
inline const char* kPrivate = "private-code-for-tests";

inline board::Options testOptions() {
  board::Options o;
  o.publicCode = kPublic;
  o.privateCode = kPrivate;
  o.workers = 4;
  o.ratePerSecond = 0;
  return o;
}

class LiveBoard {
 public:
  LiveBoard(board::Options options, std::unique_ptr<board::Store> store)
      : server_(std::move(options), std::move(store)) {
    server_.bind();
    thread_ = std::thread([this] { server_.run(); });
    for (int i = 0; i < 500 && !server_.running(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  ~LiveBoard() {
    server_.stop();
    thread_.join();
  }
  int port() const { return server_.port(); }

  httplib::Client client() const {
    httplib::Client c("127.0.0.1", port());
    c.set_connection_timeout(2);
    c.set_read_timeout(5);
    return c;
  }

 private:
  board::BoardServer server_;
  std::thread thread_;
};

// Sends raw bytes, optionally more after a pause, and reads until the server closes (or 2 s).
inline std::string rawExchange(int port, const std::string& request, const std::string& more = "") {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval tv{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string out;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    if (!more.empty()) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      send(fd, more.data(), more.size(), MSG_NOSIGNAL);
    }
    char buf[4096];
    for (;;) {
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  close(fd);
  return out;
}

inline int statusOf(const std::string& raw) {
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || raw.size() < 12) return 0;
  return std::stoi(raw.substr(9, 3));
}

}  // namespace boardtest
