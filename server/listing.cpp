/*
 * Keeps the leaderboard's answer ready in memory: reads the store, merges its entries into JSON,
 * tags the result and swaps it in for readers. The builder thread in run waits for a call to
 * changed or for the clock, lets check decide whether a clock wake needs work, and calls build to
 * publish a plain listing. The compressor thread then replaces that with a copy that also has the
 * gzip body. mutex_ guards the requests and flags both threads wait on, publishMutex_ the latest
 * listing and its version.
 */
#include "server/listing.h"

#include <openssl/evp.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/services/leaderboard_rules.h"
#include "server/answers.h"
#include "server/gzip.h"
#include "server/plausibility.h"

namespace board {
namespace {

constexpr auto kRetryAfterFailure = std::chrono::milliseconds(200);
// How long past `refresh` a listing is still served while a check or a rebuild is under way.
constexpr auto kRebuildAllowance = std::chrono::milliseconds(1000);
std::atomic<std::uint64_t> nextListingsId{1};

std::string renderBody(const std::vector<Entry>& entries) {
  std::string out;
  out.reserve(16 + entries.size() * 48);
  out += "{\"entries\":[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    if (i > 0) out += ',';
    out += "{\"name\":";
    // Names the board accepted need no escaping; anything else in the store is escaped.
    if (leaderboard::rules::validName(e.name)) {
      out += '"';
      out += e.name;
      out += '"';
    } else {
      // Bytes that are not valid UTF-8 become U+FFFD; the default handler would throw, and one
      // such name would fail the whole build.
      out += nlohmann::json(e.name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    out += ",\"score\":";
    out += std::to_string(e.score);
    out += '}';
  }
  out += "]}";
  return out;
}

// A tag of the content itself, so every server sharing one store gives one listing one tag.
std::string contentTag(std::string_view body) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(body.data(), body.size(), digest, &size, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("cannot hash the listing");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string tag;
  for (unsigned int i = 0; i < 16 && i < size; ++i) {
    tag += kHex[digest[i] >> 4];
    tag += kHex[digest[i] & 15];
  }
  return tag;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

// Either tag counts, whatever is published now: a client holding the gzip body still matches while
// only the plain one is out. A weak tag such as W/"ab" is compared without its prefix.
bool Listing::matches(std::string_view ifNoneMatch) const {
  while (!ifNoneMatch.empty()) {
    auto comma = ifNoneMatch.find(',');
    std::string_view tag = trim(ifNoneMatch.substr(0, comma));
    ifNoneMatch = comma == std::string_view::npos ? std::string_view() : ifNoneMatch.substr(comma + 1);
    if (tag == "*") return true;
    if (tag.starts_with("W/")) tag.remove_prefix(2);
    if (tag == etag || tag == gzipEtag) return true;
  }
  return false;
}

std::shared_ptr<const Listing> makeListing(const std::vector<Entry>& entries) {
  auto l = std::make_shared<Listing>();
  l->body = renderBody(entries);
  std::string tag = contentTag(l->body);
  l->etag = "\"" + tag + "\"";
  l->gzipEtag = "\"" + tag + "-gzip\"";
  l->plainHead = listingHead(l->body.size(), l->etag, false);
  l->entries = entries.size();
  return l;
}

// Young entries may use the places the established ones leave free, or kYoungPlaces if that is
// more. If kYoungPlaces were 2, a limit of 10 with 4 established and 8 young would open 6 places
// to the young: 6 young and 4 established are shown, and the 2 left over are added to `held`.
std::vector<Entry> assemble(const Candidates& c, std::size_t limit, std::size_t& held) {
  std::size_t youngPlaces = std::max(plausible::kYoungPlaces, limit - std::min(limit, c.established.size()));
  std::size_t young = std::min({c.young.size(), youngPlaces, limit});
  std::size_t established = std::min(c.established.size(), limit - young);
  held = c.held + (c.young.size() - young);
  std::vector<Entry> out;
  out.reserve(young + established);
  std::size_t a = 0, b = 0;
  auto before = [](const Ranked& x, const Ranked& y) {
    return x.score != y.score ? x.score > y.score : x.reached < y.reached;
  };
  // A plain merge, so the result is in order only if both candidate lists already are: highest
  // score first, then earliest `reached`. On a full tie the established entry goes first.
  while (a < established || b < young) {
    bool fromYoung = a == established || (b < young && before(c.young[b], c.established[a]));
    const Ranked& r = fromYoung ? c.young[b++] : c.established[a++];
    out.push_back(Entry{r.name, r.score});
  }
  return out;
}

std::shared_ptr<const Listing> withGzip(const Listing& plain) {
  auto l = std::make_shared<Listing>(plain);
  l->gzipped = gzip(l->body);
  l->gzipHead = listingHead(l->gzipped.size(), l->gzipEtag, true);
  return l;
}

Listings::Listings(Store& store, FailureLog& log, std::chrono::milliseconds refresh, Metrics& metrics,
                   Now now)
    : store_(store),
      log_(log),
      refresh_(refresh),
      metrics_(metrics),
      now_(std::move(now)),
      id_(nextListingsId.fetch_add(1)) {}

Listings::~Listings() {
  stop();
}

void Listings::start() {
  bool built = build();
  std::lock_guard lock(mutex_);
  if (thread_.joinable() || stopping_) return;
  compressWanted_ = built;
  thread_ = std::thread([this] { run(); });
  compressor_ = std::thread([this] { compress(); });
}

void Listings::stop() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock, so a thread that has just tested its condition cannot miss the wake-up.
    // A second call finds nothing to join. Neither worker thread may call this, as a thread cannot
    // join itself.
    stopping_ = true;
    waiting_.clear();
  }
  wake_.notify_all();
  compressWake_.notify_all();
  if (thread_.joinable()) thread_.join();
  if (compressor_.joinable()) compressor_.join();
}

bool Listings::fresh() const {
  auto since = std::chrono::steady_clock::now().time_since_epoch().count() -
               confirmed_.load(std::memory_order_relaxed);
  // Measured from the last successful check or build, not from the last change. With a `refresh`
  // of 5000 ms a listing counts as fresh for 6000 ms.
  return std::chrono::steady_clock::duration(since) <= refresh_ + kRebuildAllowance;
}

void Listings::confirm() {
  confirmed_.store(std::chrono::steady_clock::now().time_since_epoch().count(), std::memory_order_relaxed);
}

std::shared_ptr<const Listing> Listings::current() {
  struct Handle {
    std::uint64_t owner = 0, version = 0;
    std::shared_ptr<const Listing> listing;
  };
  thread_local Handle handle;
  std::uint64_t version = version_.load(std::memory_order_acquire);
  // One handle per thread serves every Listings object, so the owner is compared too; ids start at
  // 1 and an unused handle matches none. The version is read again under the lock so that it
  // belongs to the latest_ copied with it.
  if (handle.owner != id_ || handle.version != version) {
    std::lock_guard lock(publishMutex_);
    handle.owner = id_;
    handle.version = version_.load(std::memory_order_relaxed);
    // A count of this thread's own: copies made here never touch another thread's cache line.
    auto own = std::make_shared<std::shared_ptr<const Listing>>(latest_);
    // Points at the listing but shares ownership of `own`, whose inner pointer keeps the listing
    // itself alive.
    handle.listing = latest_ ? std::shared_ptr<const Listing>(own, own->get()) : nullptr;
  }
  return handle.listing;
}

void Listings::changed(Done then) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    ++requested_;
    waiting_.emplace_back(requested_, std::move(then));
  }
  wake_.notify_one();
}

void Listings::publish(std::shared_ptr<const Listing> listing) {
  std::lock_guard lock(publishMutex_);
  latest_ = std::move(listing);
  version_.fetch_add(1, std::memory_order_release);
}

// Compresses the newest plain listing and publishes the pair, unless a newer one came meanwhile.
void Listings::compress() {
  std::unique_lock lock(mutex_);
  for (;;) {
    compressWake_.wait(lock, [this] { return stopping_ || compressWanted_; });
    if (stopping_) return;
    compressWanted_ = false;
    lock.unlock();
    std::shared_ptr<const Listing> plain;
    {
      std::lock_guard publishing(publishMutex_);
      plain = latest_;
    }
    try {
      if (plain && plain->gzipped.empty()) {
        auto both = withGzip(*plain);
        std::lock_guard publishing(publishMutex_);
        if (latest_ == plain) {
          latest_ = std::move(both);
          version_.fetch_add(1, std::memory_order_release);
        }
      }
    } catch (const std::exception& e) {
      log_.failed("compressing the listing", e.what());
    }
    lock.lock();
  }
}

// Reads the store and publishes what it holds, plain. False (and retry_ set) when that failed.
// Runs on the builder's thread only (and in start(), before it runs).
bool Listings::build() {
  bool failed = false;
  try {
    // The version must be read before the entries. A write landing between the two reads then
    // leaves an older version in storeVersion_, and the next check builds again; in the other
    // order that write could go unnoticed.
    std::string version = store_.version();
    long long now = now_();
    Candidates candidates = store_.list(leaderboard::rules::kMaxEntries, now);
    std::size_t held = 0;
    publish(makeListing(assemble(candidates, leaderboard::rules::kMaxEntries, held)));
    storeVersion_ = std::move(version);
    nextChange_ = candidates.nextChange;
    metrics_.rebuilt();
    metrics_.held(held);
    confirm();
  } catch (const std::exception& e) {
    log_.failed("listing", e.what());
    metrics_.storeFailed();
    failed = true;
  }
  std::lock_guard lock(mutex_);
  retry_ = failed;
  return !failed;
}

bool Listings::check(bool& changed) {
  try {
    // A listing can also go out of date with no write at all, once the clock reaches nextChange_;
    // 0 means no such moment is known.
    changed = store_.version() != storeVersion_ || (nextChange_ != 0 && now_() >= nextChange_);
    if (!changed) confirm();
    return true;
  } catch (const std::exception& e) {
    log_.failed("checking the listing", e.what());
    metrics_.storeFailed();
    return false;
  }
}

void Listings::run() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    bool due = wake_.wait_for(lock, retry_ ? kRetryAfterFailure : refresh_,
                              [&] { return stopping_ || requested_ > built_; });
    if (stopping_) break;
    // Taken before the store is read. If requested_ is 5 here and a sixth change arrives during
    // the build, built_ becomes 5, the sixth callback stays queued, and the next wait ends at once
    // because 6 > 5.
    unsigned long long upTo = requested_;
    bool mustBuild = due || retry_;
    lock.unlock();
    // Woken by the clock: a cheap look at the store's version says whether anything moved.
    if (!mustBuild) {
      bool changed = false;
      if (!check(changed)) {
        lock.lock();
        retry_ = true;
        continue;
      }
      if (!changed) {
        lock.lock();
        continue;
      }
    }
    bool built = build();
    lock.lock();
    // Moves on even when the build failed, so the waiting callbacks run either way and the loop
    // does not spin; retry_ brings the next attempt after 200 ms instead.
    built_ = upTo;
    std::vector<Done> done;
    auto firstLater = std::stable_partition(waiting_.begin(), waiting_.end(),
                                            [&](const auto& w) { return w.first <= upTo; });
    for (auto it = waiting_.begin(); it != firstLater; ++it) done.push_back(std::move(it->second));
    waiting_.erase(waiting_.begin(), firstLater);
    if (built) {
      compressWanted_ = true;
      compressWake_.notify_one();
    }
    lock.unlock();
    // Run without the lock, since a callback may call changed, which takes mutex_ itself.
    for (auto& d : done) d();
    lock.lock();
  }
}

}  // namespace board
