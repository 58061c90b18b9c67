#pragma once
// The leaderboard service: three operations over HTTP(S), each checked against the access codes,
// the entry rules and the limits below before anything is stored. docs/leaderboard.md has the
// wire format.
#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "server/access.h"
#include "server/rate_limit.h"
#include "server/store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace board {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;                   // 0: any free port (see BoardServer::port)
  std::string certFile, keyFile;  // both given: HTTPS; neither: plain HTTP, loopback only
  std::string publicCode, privateCode;
  std::size_t workers = 256;  // threads serving connections, each one connection at a time
  std::size_t queue = 1024;   // accepted connections waiting for a worker
  double ratePerSecond = 20;  // requests per client address; 0 turns the limit off
  double rateBurst = 100;
  std::chrono::milliseconds listingCache{1000};  // how long one listing may be served again
  std::size_t maxBody = 1024;
  int keepAliveSeconds = 5;
  std::size_t keepAliveRequests = 100;
  int ioTimeoutSeconds = 5;
};

// True for addresses that never leave the machine.
bool isLoopback(const std::string& host);

class BoardServer {
 public:
  // Throws std::runtime_error for options that cannot be served safely (missing codes, plain
  // HTTP off loopback, an unreadable certificate).
  BoardServer(Options options, std::unique_ptr<Store> store);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Binds the listening socket; throws when the address cannot be had.
  void bind();
  int port() const { return port_; }
  bool secure() const;
  // Serves until stop(); call bind() first.
  void run();
  bool running() const;
  void stop();

 private:
  bool preRoute(const httplib::Request& req, httplib::Response& res);
  void handleList(const httplib::Request& req, httplib::Response& res);
  void handleAdd(const httplib::Request& req, httplib::Response& res);
  void handleRemove(const httplib::Request& req, httplib::Response& res, const std::string& name);
  bool admit(const httplib::Request& req, httplib::Response& res, Access needed, bool bodyUnread);
  void invalidateListing();

  Options options_;
  std::unique_ptr<Store> store_;
  AccessCodes codes_;
  RateLimit rate_;
  std::unique_ptr<httplib::Server> http_;
  int port_ = 0;

  std::mutex listingMutex_;
  std::shared_ptr<const std::string> listing_;
  std::chrono::steady_clock::time_point listingAt_;
  unsigned long long generation_ = 0;
};

}  // namespace board
