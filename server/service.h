#pragma once
// What every connection of the board shares: its settings, codes, limits, store and listing.
#include <atomic>
#include <boost/asio/thread_pool.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "server/access.h"
#include "server/cors.h"
#include "server/failure_log.h"
#include "server/listing.h"
#include "server/options.h"
#include "server/rate_limit.h"
#include "server/store.h"

namespace board {

struct Service {
  Service(const Options& options, std::unique_ptr<Store> store);

  const Options options;
  std::unique_ptr<Store> store;
  AccessCodes codes;
  RateLimit rate;
  AllowedOrigins origins;
  FailureLog log;
  Listings listings;
  boost::asio::thread_pool storage;
  std::atomic<std::size_t> connections{0};
};

}  // namespace board
