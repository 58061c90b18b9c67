#pragma once
// The settings of one board server; main.cpp maps the command line onto them.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "server/failure_log.h"

namespace board {

struct Options {
  std::string host = "127.0.0.1";
  int port = 0;                   // 0: any free port (see BoardServer::port)
  std::string certFile, keyFile;  // both given: HTTPS; neither: plain HTTP, loopback only
  std::string publicCode, privateCode;
  std::vector<std::string> allowedOrigins;  // web pages that may call the board (CORS)
  std::size_t threads = 0;                  // threads serving all connections; 0: one per core
  // Threads waiting on the store for adds and deletes. Writers that wait together share one commit
  // (and one sync of the file) on SQLite, so enough of them keep the rate of adds up.
  std::size_t storageThreads = 32;
  std::size_t maxConnections = 10000;  // beyond this, new connections wait in the kernel
  double ratePerSecond = 20;           // requests per client address; 0 turns the limit off
  double rateBurst = 100;
  std::chrono::milliseconds listingCache{1000};  // how old a listing may grow while it is read
  std::size_t maxBody = 1024;
  std::size_t maxHead = 8192;  // request line and header lines together
  std::size_t maxFields = 64;
  std::chrono::milliseconds idleTimeout{5000};      // keep-alive: waiting for a next request
  std::chrono::milliseconds requestTimeout{10000};  // a whole request, head and body, from its first byte
  std::chrono::milliseconds writeTimeout{5000};
  std::size_t keepAliveRequests = 100;
  int proofBits = 12;               // proof of work a new install key comes with (leading zero bits)
  double newKeysPerHour = 20;       // new keys per client address (an IPv6 /64) an hour; 0: no budget
  std::size_t maxHandshakes = 500;  // TLS handshakes under way at once; further ones wait unread
  // Health and figures (/healthz, /metrics) over plain HTTP; port -1: not served, 0: any free port.
  std::string figuresHost = "127.0.0.1";
  int figuresPort = -1;
  bool figuresAnyPort = false;       // when figuresPort is taken, any free port rather than a failure
  FailureLog::Sink log;              // where failures go; standard error when not set
  std::function<long long()> clock;  // seconds since 1970; the system's when not set (tests set it)
};

}  // namespace board
