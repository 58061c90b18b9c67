#pragma once
// The listing every reader is served: one shared, ready-made body (plain and gzip), rebuilt by
// one thread once per change while readers keep the one before. A write is answered only once
// a listing that includes it is out, so a client always finds its own write in the next listing;
// the compressed body follows right after, made on a thread of its own so that writers never
// wait for the compression. Changes through other servers or the operator's tools are found by
// asking the store for its version every `refresh`, whether or not anyone reads, so a listing
// never lags the store by more than that and one rebuild; one that could not be checked for
// longer is not served at all.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/failure_log.h"
#include "server/metrics.h"
#include "server/store.h"

namespace board {

struct Listing {
  std::string body, gzipped;  // gzipped empty: not compressed yet, clients get the plain body
  std::string etag, gzipEtag;
  // Ready-made answer heads, without the empty line that ends them.
  std::string plainHead, gzipHead;
  std::size_t entries = 0;
  // The tag a client that holds this listing sends back in If-None-Match.
  bool matches(std::string_view ifNoneMatch) const;
};

// The plain listing; `gzipped` stays empty until withGzip adds it.
std::shared_ptr<const Listing> makeListing(const std::vector<Entry>& entries);

// The entries a listing of at most `limit` shows: the best of both kinds, the young keys' ones
// taking at most plausible::kYoungPlaces places that the established ones would fill.
// `held` counts the young ones left out, besides the store's own held entries.
std::vector<Entry> assemble(const Candidates& candidates, std::size_t limit, std::size_t& held);
std::shared_ptr<const Listing> withGzip(const Listing& plain);

class Listings {
 public:
  using Done = std::function<void()>;
  // `refresh`: how old a listing may grow while it is being read before the store is read again
  // (a write through another server sharing the store shows up within it).
  using Now = std::function<long long()>;  // seconds since 1970
  Listings(Store& store, FailureLog& log, std::chrono::milliseconds refresh, Metrics& metrics, Now now);
  ~Listings();
  Listings(const Listings&) = delete;
  Listings& operator=(const Listings&) = delete;

  // Builds the first listing here (a failing store leaves none yet), then starts the builder.
  void start();
  // Stops the builder and drops every waiting callback unrun.
  void stop();

  // Never waits. Null until the store could be read once.
  std::shared_ptr<const Listing> current();
  // False when the listing could not be checked against the store for longer than it may lag.
  bool fresh() const;

  // The store has changed: `then` runs on the builder's thread once a listing read after the
  // change is out, or reading it failed.
  void changed(Done then);

 private:
  bool build();
  // Asks the store whether the listing must be built again; false when the store failed.
  bool check(bool& changed);
  void confirm();
  void publish(std::shared_ptr<const Listing> listing);
  void compress();
  void run();

  Store& store_;
  FailureLog& log_;
  std::chrono::milliseconds refresh_;
  Metrics& metrics_;
  Now now_;
  std::string storeVersion_;  // the store's version the listing was read at
  long long nextChange_ = 0;
  std::atomic<std::chrono::steady_clock::rep> confirmed_{0};
  // Readers on many threads must not contend for one listing: each thread keeps its own handle
  // on the latest one and looks again only when the version has moved.
  const std::uint64_t id_;
  std::atomic<std::uint64_t> version_{0};
  std::mutex publishMutex_;
  std::shared_ptr<const Listing> latest_;

  std::mutex mutex_;
  std::condition_variable wake_;
  unsigned long long requested_ = 0, built_ = 0;
  std::vector<std::pair<unsigned long long, Done>> waiting_;
  bool stopping_ = false;
  bool retry_ = false;
  bool compressWanted_ = false;
  std::condition_variable compressWake_;
  std::thread thread_, compressor_;
};

}  // namespace board
