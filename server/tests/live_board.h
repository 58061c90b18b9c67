#pragma once
// An in-process board on a loopback port, served from its own thread, a small HTTP client for
// the tests (Beast's, one connection per request) and raw-socket helpers for the framing tests,
// whose requests no well-behaved client would send.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "leaderboard/board_fixture.h"
#include "server/board_server.h"

namespace boardtest {

namespace http = boost::beast::http;
using Reply = http::response<http::string_body>;
using Headers = std::vector<std::pair<std::string, std::string>>;

inline const char* kPublic = "public-code-for-tests";
inline const char* kPrivate = "private-code-for-tests";

inline board::Options testOptions() {
  board::Options o;
  o.publicCode = kPublic;
  o.privateCode = kPrivate;
  o.threads = 2;
  o.ratePerSecond = 0;
  return o;
}

inline void setReceiveTimeout(int fd, int seconds) {
  timeval tv{seconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

// One request on a fresh connection; nothing when the exchange failed.
inline std::optional<Reply> exchange(int port, http::verb method, const std::string& target,
                                     const Headers& headers, const std::string* body = nullptr) {
  namespace asio = boost::asio;
  try {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    socket.connect({asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)});
    setReceiveTimeout(socket.native_handle(), 5);
    http::request<http::string_body> req{method, target, 11};
    req.set(http::field::host, "127.0.0.1");
    for (const auto& [k, v] : headers) req.insert(k, v);
    if (body) {
      req.body() = *body;
      req.prepare_payload();
    }
    http::write(socket, req);
    boost::beast::flat_buffer buffer;
    Reply reply;
    http::read(socket, buffer, reply);
    return reply;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

class Client {
 public:
  explicit Client(int port) : port_(port) {}
  std::optional<Reply> Get(const std::string& path, const Headers& h = {}) const {
    return exchange(port_, http::verb::get, path, h);
  }
  std::optional<Reply> Post(const std::string& path, Headers h, const std::string& body,
                            const std::string& type = "application/json") const {
    h.emplace_back("Content-Type", type);
    return exchange(port_, http::verb::post, path, h, &body);
  }
  std::optional<Reply> Delete(const std::string& path, const Headers& h = {}) const {
    return exchange(port_, http::verb::delete_, path, h);
  }

 private:
  int port_;
};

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
  Client client() const { return Client(port()); }

 private:
  board::BoardServer server_;
  std::thread thread_;
};

// A loopback connection whose reads give up after 2 s of silence; -1 when nothing listens.
inline int connectRaw(int port) {
  int fd = connectLoopback(port);
  if (fd >= 0) setReceiveTimeout(fd, 2);
  return fd;
}

// Reads until the server closes the connection (or nothing comes for 2 s).
inline std::string readAll(int fd) {
  std::string out;
  char buf[4096];
  for (;;) {
    ssize_t n = recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<std::size_t>(n));
  }
  return out;
}

// Sends raw bytes, optionally more after a pause, and reads until the server closes (or 2 s).
inline std::string rawExchange(int port, const std::string& request, const std::string& more = "") {
  int fd = connectRaw(port);
  if (fd < 0) return "";
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  if (!more.empty()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    send(fd, more.data(), more.size(), MSG_NOSIGNAL);
  }
  std::string out = readAll(fd);
  close(fd);
  return out;
}

inline int statusOf(const std::string& raw) {
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || raw.size() < 12) return 0;
  return std::stoi(raw.substr(9, 3));
}

// How many answers a raw exchange holds.
inline std::size_t answersIn(const std::string& raw) {
  std::size_t n = 0;
  for (auto at = raw.find("HTTP/1.1 "); at != std::string::npos; at = raw.find("HTTP/1.1 ", at + 1)) ++n;
  return n;
}

}  // namespace boardtest
