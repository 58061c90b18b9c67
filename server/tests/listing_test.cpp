// The shared listing: one read of the store per change however many readers wait, a tag that
// spares a client the body it already has, gzip for clients that ask, and a log that a failing
// store cannot flood.
#include "server/listing.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <future>

#include "server/tests/live_board.h"

using namespace boardtest;

namespace {

// Starts real servers in process and reads their listing over loopback HTTP, except for one test
// that hands candidates straight to the ranking function. Each server test picks the store that
// shows its point: SQLite behind a counter, plain SQLite, a store that throws, or one Redis under
// two boards. Writes go through the add helper, which registers a key for a player on first use,
// and listing reads send the public code. The temporary directory, the counter and the log lines
// are declared before the board, because its threads use them until it is destroyed.
const Headers kRead = {{"X-Board-Code", kPublic}};

// The real store, with its listings counted.
struct CountingStore : board::Store {
  // In the initialiser the second `lists` is the parameter, so the reference member binds to the
  // caller's counter, which has to outlive this store.
  explicit CountingStore(std::unique_ptr<board::Store> s, std::atomic<int>& lists)
      : inner(std::move(s)), lists(lists) {}
  board::KeyState keyState(const std::string& k) override { return inner->keyState(k); }
  board::KeyState registerKey(const board::Writer& w) override { return inner->registerKey(w); }
  board::Outcome add(const board::Writer& w, const std::string& n, const std::string& p,
                     long long s) override {
    return inner->add(w, n, p, s);
  }
  board::Removal remove(const board::Writer& w, const std::string& n, const std::string& p) override {
    return inner->remove(w, n, p);
  }
  board::Candidates list(std::size_t limit, long long now) override {
    // Counted before the forward, so a read that throws counts too. The counter is atomic because
    // the board's threads raise it while the test thread loads it.
    ++lists;
    return inner->list(limit, now);
  }
  std::string version() override { return inner->version(); }
  void ping() override { inner->ping(); }
  std::string secret() override { return inner->secret(); }
  std::vector<board::EntryRecord> entries(long long now) override { return inner->entries(now); }
  std::vector<board::KeyRecord> keys() override { return inner->keys(); }
  std::size_t removeEntries(const std::vector<std::string>& n, const board::Writer& w) override {
    return inner->removeEntries(n, w);
  }
  std::size_t ban(const std::string& k, const board::Writer& w) override { return inner->ban(k, w); }
  bool unban(const std::string& k, const board::Writer& w) override { return inner->unban(k, w); }
  std::vector<board::AuditRecord> audit(std::size_t n) override { return inner->audit(n); }
  std::unique_ptr<board::Store> inner;
  std::atomic<int>& lists;
};

// Inflates a whole gzip body in one call into 1 << 20 bytes, 1 MiB. A body that is corrupt, cut
// short or larger than that gives an empty string, which then fails the caller's comparison with
// the plain listing.
std::string gunzip(const std::string& data) {
  z_stream z{};
  // 15 is zlib's largest window, and the added 16 makes it take the gzip format only, so a body in
  // zlib or raw deflate form fails here.
  if (inflateInit2(&z, 15 + 16) != Z_OK) return "";
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  // Cut to the bytes really written; the rest of the buffer is NULs that would spoil a comparison.
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "";
}

// With the default player 0, entries of different titles share one player id and one key. The
// first call for a player also registers that key.
int add(LiveBoard& b, const std::string& title, long long score, int player = 0) {
  return b.add(entryName(title, player), score);
}

TEST(Listing, ReadsTheStoreOncePerChangeHoweverManyReadersWait) {
  TempDir dir;
  std::atomic<int> lists{0};
  auto o = testOptions();
  // An hour outlasts the test, so the cache's age adds no reads and the count comes from the start
  // and the writes alone.
  o.listingCache = std::chrono::hours(1);
  LiveBoard b(o, std::make_unique<CountingStore>(board::openStore("sqlite:" + dir.file("board.db")), lists));
  auto readers = [&] {
    std::vector<std::future<int>> all;
    for (int r = 0; r < 8; ++r) {
      // The async policy gives each reader a thread of its own; the default one may defer the work
      // until get(), and the readers would then run one after another.
      all.push_back(std::async(std::launch::async, [&] {
        int ok = 0;
        for (int i = 0; i < 10; ++i) {
          auto res = b.client().Get("/v1/entries", kRead);
          ok += res && res->result_int() == 200;
        }
        return ok;
      }));
    }
    int ok = 0;
    for (auto& f : all) ok += f.get();
    return ok;
  };
  EXPECT_EQ(readers(), 80);
  EXPECT_EQ(lists.load(), 1) << "readers read the store themselves";
  for (int w = 0; w < 5; ++w) {
    // The 80 reads overlap the write, so some can arrive while the listing is being renewed, and
    // each must still get a 200. After five rounds 480 reads stand against 1 + 5 allowed reads of
    // the store.
    auto busy = std::async(std::launch::async, readers);
    EXPECT_EQ(add(b, "Writer" + std::to_string(w), w), 200);
    EXPECT_EQ(busy.get(), 80);
  }
  // One read at start, at most one per write: never one per waiting reader.
  EXPECT_LE(lists.load(), 6);
  auto res = b.client().Get("/v1/entries", kRead);
  ASSERT_TRUE(res);
  EXPECT_NE(res->body().find("Writer4"), std::string::npos) << "a write was answered before it was listed";
}

TEST(Listing, AnswersATagItGaveWith304AndGzipsForClientsThatAsk) {
  TempDir dir;
  LiveBoard b(testOptions(), board::openStore("sqlite:" + dir.file("board.db")));
  // One player may hold only fifteen entries, so fifty need an id each. A listing this repetitive
  // also gives gzip something to shrink.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(add(b, "App" + std::to_string(i), i * 10, i), 200);
  auto c = b.client();
  auto plain = c.Get("/v1/entries", kRead);
  ASSERT_TRUE(plain);
  std::string etag(plain->at(http::field::etag));
  ASSERT_FALSE(etag.empty());
  EXPECT_EQ(plain->count(http::field::content_encoding), 0u);

  Headers again = kRead;
  again.emplace_back("If-None-Match", etag);
  auto same = c.Get("/v1/entries", again);
  ASSERT_TRUE(same);
  EXPECT_EQ(same->result_int(), 304);
  EXPECT_TRUE(same->body().empty());
  EXPECT_EQ(same->at(http::field::etag), etag);

  Headers zipped = kRead;
  // The br in front and the q value make the server read the list item by item; gzip must be
  // chosen though it is neither first nor bare.
  zipped.emplace_back("Accept-Encoding", "br, gzip;q=0.8");
  // The compressed body follows the plain one by a moment.
  auto gz = c.Get("/v1/entries", zipped);
  // Up to 100 tries 10 ms apart, about a second. A failed exchange ends the loop early and is
  // caught by the assertion after it.
  for (int i = 0; i < 100 && gz && gz->count(http::field::content_encoding) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gz = c.Get("/v1/entries", zipped);
  }
  ASSERT_TRUE(gz);
  EXPECT_EQ(gz->result_int(), 200);
  EXPECT_EQ(gz->at(http::field::content_encoding), "gzip");
  EXPECT_LT(gz->body().size(), plain->body().size());
  EXPECT_EQ(gunzip(gz->body()), plain->body());
  // The two encodings are different bodies, so they need different tags; with a shared one a
  // client could be told that a body it never had is still current.
  EXPECT_NE(std::string(gz->at(http::field::etag)), etag);
  Headers refusesGzip = kRead;
  // A q of 0 means "not acceptable", so looking for the word gzip is not enough. The compressed
  // body is known to exist by now, so a plain answer cannot be due to its being late.
  refusesGzip.emplace_back("Accept-Encoding", "gzip;q=0");
  auto notZipped = c.Get("/v1/entries", refusesGzip);
  ASSERT_TRUE(notZipped);
  EXPECT_EQ(notZipped->body(), plain->body());

  // A change makes the old tag stale: the whole new listing comes back.
  ASSERT_EQ(add(b, "Newcomer", 1, 99), 200);
  auto changed = c.Get("/v1/entries", again);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->result_int(), 200);
  EXPECT_NE(changed->body().find("Newcomer"), std::string::npos);
  EXPECT_NE(std::string(changed->at(http::field::etag)), etag);
}

TEST(Listing, LogsAFailingStoreAtMostOnceASecondCountingTheRest) {
  std::mutex mutex;
  std::vector<std::string> lines;
  auto o = testOptions();
  o.log = [&](const std::string& line) {
    // The board's threads may log while the test runs, so the lines are only touched under the
    // mutex.
    std::lock_guard lock(mutex);
    lines.push_back(line);
  };
  LiveBoard b(o, std::make_unique<BrokenStore>("disk full"));
  // The request is built by hand because b.add would first register its key and expect a 200,
  // which this store cannot give.
  Headers write = {{"X-Board-Code", kPrivate}, {"X-Board-Key", newKey()}};
  auto post = [&] {
    auto res =
        b.client().Post("/v1/entries", write, nlohmann::json{{"name", entryName("A")}, {"score", 1}}.dump());
    return res ? res->result_int() : 0;
  };
  auto t0 = std::chrono::steady_clock::now();
  int failed = 0;
  for (int i = 0; i < 300; ++i) failed += post() == 503;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(failed, 300);
  // More than a second of quiet lets the next failure write a line again, and that line has to
  // carry the count of those held back.
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(post(), 503);
  // The board still runs, so the lines are read under the lock. The bound grows with the time
  // measured: posts lasting 2.7 s are cut to 2 and allow 6 lines, the 4 leaving room for the first
  // line, the lost fraction and the pause.
  std::lock_guard lock(mutex);
  // The listing's own checks fail too, once per refresh: still at most a line a second.
  EXPECT_LE(lines.size(), static_cast<std::size_t>(seconds) + 4) << "one line per failure";
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("more failures since the last line"), std::string::npos) << lines.back();
}

}  // namespace

namespace {

// Builds both lists best first: established scores fall by one from 1,000,000, the young all share
// one score. The first letter of a name tells its kind, which is how the test counts them
// afterwards.
board::Candidates candidates(std::size_t established, std::size_t young, long long youngScore) {
  board::Candidates c;
  for (std::size_t i = 0; i < established; ++i)
    c.established.push_back({"E" + std::to_string(i), static_cast<long long>(1'000'000 - i), i});
  for (std::size_t i = 0; i < young; ++i)
    c.young.push_back({"Y" + std::to_string(i), youngScore, 100'000 + i});
  return c;
}

// The expected young count is the larger of 100 and the places the established leave free, as far
// as there are young to list. With 9,000 established and 5,000 young, 1,000 places are free, so
// 1,000 are listed and 4,000 held.
TEST(Listing, YoungKeysTakeAHundredthOfAFullBoardAndTheRestOfOneThatIsNot) {
  struct Case {
    std::size_t established, young;
    // A score of 2,000,000 beats every established entry and 1 beats none, so the share is seen
    // not to depend on the score.
    long long youngScore;
    std::size_t listedYoung, held;
  };
  const std::vector<Case> cases = {
      {10'000, 5'000, 2'000'000, 100, 4'900},  // a flood over a full board: a hundred places, below none
      {10'000, 50, 2'000'000, 50, 0},
      {9'000, 5'000, 1, 1'000, 4'000},  // the empty places first
      {100, 300, 1, 300, 0},
      {0, 20'000, 1, 10'000, 10'000},
  };
  for (const auto& k : cases) {
    std::size_t held = 0;
    // At most 10,000 young are built and the rest are reported as already held. Of 20,000, 10,000
    // arrive held and the others all find a place, so the total stays 10,000.
    auto c = candidates(k.established, std::min<std::size_t>(k.young, 10'000), k.youngScore);
    c.held = k.young - c.young.size();
    auto listed = board::assemble(c, 10'000, held);
    std::size_t young = 0;
    for (const auto& e : listed) young += e.name[0] == 'Y';
    EXPECT_EQ(young, k.listedYoung) << k.established << " " << k.young;
    EXPECT_EQ(held, k.held) << k.established << " " << k.young;
    EXPECT_EQ(listed.size(), std::min<std::size_t>(10'000, k.established + k.young));
    // Best first, whichever kind.
    for (std::size_t i = 1; i < listed.size(); ++i) ASSERT_GE(listed[i - 1].score, listed[i].score);
  }
}

// Two servers on one Redis: a write through one shows in the other's listing within its
// refresh, also after a long idle while, and a Redis that lost its data lists nothing there.
TEST(Listing, ServersSharingRedisLagEachOtherByOneRefreshAtMost) {
  TempDir dir;
  Redis redis(dir);
  if (!redis.running()) GTEST_SKIP() << "redis-server is not installed";
  auto o = testOptions();
  // The lags below may reach 600 ms: one refresh of 200 ms, plus room for polling and a slow
  // machine.
  o.listingCache = std::chrono::milliseconds(200);
  LiveBoard a(o, board::openStore(redis.spec()));
  LiveBoard b(o, board::openStore(redis.spec()));
  auto listedBy = [&](LiveBoard& board, const std::string& name) {
    auto res = board.client().Get("/v1/entries", kRead);
    return res && res->result_int() == 200 && res->body().find(name) != std::string::npos;
  };
  // Polls the second board every 5 ms until the entry is there, or gone, and gives the time taken.
  // It stops after 5 s, so an entry that never changes shows as a large lag instead of hanging the
  // test.
  auto lagOf = [&](const std::string& name, bool present) {
    auto t0 = std::chrono::steady_clock::now();
    while (listedBy(b, name) != present && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(5))
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0);
  };
  ASSERT_EQ(add(a, "First", 5, 1), 200);
  EXPECT_LT(lagOf(entryName("First", 1), true).count(), 600);
  // Over seven refresh periods pass without a reader, so the next lag shows whether an idle board
  // still catches up in time.
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // b idle
  ASSERT_EQ(add(a, "Second", 5, 2), 200);
  EXPECT_LT(lagOf(entryName("Second", 2), true).count(), 600);
  // Neither board made this change, so the second one can learn of it only from Redis.
  redis.cli("FLUSHALL");
  EXPECT_LT(lagOf(entryName("First", 1), false).count(), 600);
}

}  // namespace
