#pragma once
// What every connection of the board shares: its settings, codes, limits, store and listing.
#include <atomic>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/access.h"
#include "server/cors.h"
#include "server/failure_log.h"
#include "server/install_key.h"
#include "server/listing.h"
#include "server/metrics.h"
#include "server/options.h"
#include "server/rate_limit.h"
#include "server/store.h"

namespace board {

struct Service {
  Service(const Options& options, std::unique_ptr<Store> store);

  // Seconds since 1970, from options.clock when set.
  long long now() const;

  const Options options;
  std::unique_ptr<Store> store;
  AccessCodes codes;
  RateLimit rate;
  RateLimit newKeys;  // by addressBlock
  AllowedOrigins origins;
  FailureLog log;
  Metrics metrics;
  keys::Proofs proofs;
  Listings listings;
  boost::asio::thread_pool storage;
  std::atomic<std::size_t> connections{0};
  // TLS connections whose handshake is under way, and those that wait for a turn unread: a
  // handshake holds some 90 KB of buffers, a waiting connection only its socket.
  std::atomic<std::size_t> handshakes{0};
  std::mutex handshakeMutex;
  std::deque<std::pair<boost::asio::ip::tcp::socket, std::chrono::steady_clock::time_point>>
      waitingHandshakes;
};

// What the budget of new keys counts by: an IPv4 address, or the /64 an IPv6 address is in
// (one subscriber's share, which one device may fill with addresses at will).
std::string addressBlock(const std::string& address);

}  // namespace board
