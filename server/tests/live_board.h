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
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "leaderboard/board_fixture.h"
#include "platform/services/leaderboard_rules.h"
#include "server/board_server.h"
#include "server/install_key.h"

namespace boardtest {

namespace http = boost::beast::http;
using Reply = http::response<http::string_body>;
using Headers = std::vector<std::pair<std::string, std::string>>;

inline const char* kPublic = "public-code-for-tests";
inline const char* kPrivate = "private-code-for-tests";

// No proof of work and no budget of new keys unless a test asks for them.
inline board::Options testOptions() {
  board::Options o;
  o.publicCode = kPublic;
  o.privateCode = kPrivate;
  o.threads = 2;
  o.ratePerSecond = 0;
  o.proofBits = 0;
  o.newKeysPerHour = 0;
  return o;
}

// A name of the game's form for player number `player`: "TitleQVQV8...XXXXDev".
inline std::string entryName(const std::string& title, int player = 0, const std::string& developer = "Dev") {
  char id[32];
  std::snprintf(id, sizeof id, "QVQV8%012x", player);
  return title + id + "XXXX" + developer;
}

inline std::string newKey() {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string key;
  for (int i = 0; i < 64; ++i) key += kHex[random() % 16];
  return key;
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

// Registers `key` with the board, doing the proof of work it asks for; the final status.
inline int registerKey(int port, const std::string& key, const std::string& from = "127.0.0.1") {
  (void)from;
  Headers h = {{"X-Board-Code", kPrivate}, {"X-Board-Key", key}, {"Content-Type", "application/json"}};
  std::string empty = "{}";
  auto first = exchange(port, http::verb::post, "/v1/keys", h, &empty);
  if (!first) return 0;
  if (first->result_int() != 403) return first->result_int();
  auto asked = nlohmann::json::parse(first->body(), nullptr, false);
  if (asked.is_discarded() || !asked.contains("challenge")) return first->result_int();
  std::string challenge = asked["challenge"];
  int bits = asked["bits"];
  long long nonce = 0;
  while (!board::keys::meetsWork(challenge, key, std::to_string(nonce), bits)) ++nonce;
  std::string proof = nlohmann::json{{"challenge", challenge}, {"nonce", std::to_string(nonce)}}.dump();
  auto second = exchange(port, http::verb::post, "/v1/keys", h, &proof);
  return second ? second->result_int() : 0;
}

// One registered key per player id, made as the tests need them, as each install has its own.
class Installs {
 public:
  explicit Installs(int port) : port_(port) {}
  const std::string& keyFor(const std::string& name) {
    std::string id(leaderboard::rules::playerIdOf(name));
    auto it = keys_.find(id);
    if (it == keys_.end()) {
      it = keys_.emplace(id, newKey()).first;
      EXPECT_EQ(registerKey(port_, it->second), 200);
    }
    return it->second;
  }
  Headers write(const std::string& name) {
    return {{"X-Board-Code", kPrivate}, {"X-Board-Key", keyFor(name)}};
  }

 private:
  int port_;
  std::map<std::string, std::string> keys_;
};

// A store that fails every call, with `why` as its reason.
struct BrokenStore : board::Store {
  explicit BrokenStore(std::string why) : why(std::move(why)) {}
  [[noreturn]] void fail() const { throw board::StoreError(why); }
  board::KeyState keyState(const std::string&) override { fail(); }
  board::KeyState registerKey(const board::Writer&) override { fail(); }
  board::Outcome add(const board::Writer&, const std::string&, const std::string&, long long) override {
    fail();
  }
  board::Removal remove(const board::Writer&, const std::string&, const std::string&) override { fail(); }
  board::Candidates list(std::size_t, long long) override { fail(); }
  std::string version() override { fail(); }
  void ping() override { fail(); }
  std::string secret() override { return "secret"; }
  std::vector<board::EntryRecord> entries(long long) override { fail(); }
  std::vector<board::KeyRecord> keys() override { fail(); }
  std::size_t removeEntries(const std::vector<std::string>&, const board::Writer&) override { fail(); }
  std::size_t ban(const std::string&, const board::Writer&) override { fail(); }
  bool unban(const std::string&, const board::Writer&) override { fail(); }
  std::vector<board::AuditRecord> audit(std::size_t) override { fail(); }
  std::string why;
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
  int figuresPort() const { return server_.figuresPort(); }
  Client client() const { return Client(port()); }
  Installs& installs() {
    if (!installs_) installs_.emplace(port());
    return *installs_;
  }
  // An add by the name's own install; the status, or 0.
  int add(const std::string& name, long long score) {
    auto res = client().Post("/v1/entries", installs().write(name),
                             nlohmann::json{{"name", name}, {"score", score}}.dump());
    return res ? res->result_int() : 0;
  }
  int remove(const std::string& name) {
    auto res = client().Delete("/v1/entries/" + name, installs().write(name));
    return res ? res->result_int() : 0;
  }

 private:
  board::BoardServer server_;
  std::thread thread_;
  std::optional<Installs> installs_;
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
