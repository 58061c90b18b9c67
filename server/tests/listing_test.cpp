// The shared listing: one read of the store per change however many readers wait, a tag that
// spares a client the body it already has, gzip for clients that ask, and a log that a failing
// store cannot flood.
#include <gtest/gtest.h>
#include <zlib.h>

#include <atomic>
#include <future>

#include "server/tests/live_board.h"

using namespace boardtest;

namespace {

const Headers kRead = {{"X-Board-Code", kPublic}};

// The real store, with its listings counted.
struct CountingStore : board::Store {
  explicit CountingStore(std::unique_ptr<board::Store> s, std::atomic<int>& lists)
      : inner(std::move(s)), lists(lists) {}
  void upsert(const std::string& name, long long score) override { inner->upsert(name, score); }
  bool remove(const std::string& name) override { return inner->remove(name); }
  std::vector<board::Entry> list(std::size_t limit) override {
    ++lists;
    return inner->list(limit);
  }
  std::unique_ptr<board::Store> inner;
  std::atomic<int>& lists;
};

std::string gunzip(const std::string& data) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) return "";
  std::string out(1 << 20, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  int rc = inflate(&z, Z_FINISH);
  out.resize(z.total_out);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? out : "";
}

int add(LiveBoard& b, const std::string& name, long long score) {
  auto res = b.client().Post("/v1/entries", {{"X-Board-Code", kPrivate}},
                             nlohmann::json{{"name", name}, {"score", score}}.dump());
  return res ? res->result_int() : 0;
}

TEST(Listing, ReadsTheStoreOncePerChangeHoweverManyReadersWait) {
  TempDir dir;
  std::atomic<int> lists{0};
  auto o = testOptions();
  o.listingCache = std::chrono::hours(1);
  LiveBoard b(o, std::make_unique<CountingStore>(board::openStore("sqlite:" + dir.file("board.db")), lists));
  auto readers = [&] {
    std::vector<std::future<int>> all;
    for (int r = 0; r < 8; ++r) {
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
  for (int i = 0; i < 50; ++i) ASSERT_EQ(add(b, "App" + std::to_string(i) + "QVQV1XXXXDev", i * 10), 200);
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
  zipped.emplace_back("Accept-Encoding", "br, gzip;q=0.8");
  // The compressed body follows the plain one by a moment.
  auto gz = c.Get("/v1/entries", zipped);
  for (int i = 0; i < 100 && gz && gz->count(http::field::content_encoding) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    gz = c.Get("/v1/entries", zipped);
  }
  ASSERT_TRUE(gz);
  EXPECT_EQ(gz->result_int(), 200);
  EXPECT_EQ(gz->at(http::field::content_encoding), "gzip");
  EXPECT_LT(gz->body().size(), plain->body().size());
  EXPECT_EQ(gunzip(gz->body()), plain->body());
  EXPECT_NE(std::string(gz->at(http::field::etag)), etag);
  Headers refusesGzip = kRead;
  refusesGzip.emplace_back("Accept-Encoding", "gzip;q=0");
  auto notZipped = c.Get("/v1/entries", refusesGzip);
  ASSERT_TRUE(notZipped);
  EXPECT_EQ(notZipped->body(), plain->body());

  // A change makes the old tag stale: the whole new listing comes back.
  ASSERT_EQ(add(b, "Newcomer", 1), 200);
  auto changed = c.Get("/v1/entries", again);
  ASSERT_TRUE(changed);
  EXPECT_EQ(changed->result_int(), 200);
  EXPECT_NE(changed->body().find("Newcomer"), std::string::npos);
  EXPECT_NE(std::string(changed->at(http::field::etag)), etag);
}

TEST(Listing, LogsAFailingStoreAtMostOnceASecondCountingTheRest) {
  struct Broken : board::Store {
    void upsert(const std::string&, long long) override { throw board::StoreError("disk full"); }
    bool remove(const std::string&) override { throw board::StoreError("disk full"); }
    std::vector<board::Entry> list(std::size_t) override { throw board::StoreError("disk full"); }
  };
  std::mutex mutex;
  std::vector<std::string> lines;
  auto o = testOptions();
  o.log = [&](const std::string& line) {
    std::lock_guard lock(mutex);
    lines.push_back(line);
  };
  LiveBoard b(o, std::make_unique<Broken>());
  auto t0 = std::chrono::steady_clock::now();
  int failed = 0;
  for (int i = 0; i < 300; ++i) failed += add(b, "A", 1) == 503;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  EXPECT_EQ(failed, 300);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  EXPECT_EQ(add(b, "A", 1), 503);
  std::lock_guard lock(mutex);
  EXPECT_LE(lines.size(), static_cast<std::size_t>(seconds) + 3) << "one line per failure";
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(lines.back().find("more failures since the last line"), std::string::npos) << lines.back();
}

}  // namespace
