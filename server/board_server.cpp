#include "server/board_server.h"

#include <arpa/inet.h>
#include <openssl/ssl.h>
#include <sys/socket.h>

#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>

#include "platform/services/leaderboard_httplib.h"
#include "platform/services/leaderboard_rules.h"
#include "server/stop_reading.h"
#include "server/work_queue.h"

namespace board {
namespace {

constexpr const char* kCodeHeader = "X-Board-Code";
constexpr std::string_view kEntriesPath = "/v1/entries";
constexpr std::string_view kEntryPrefix = "/v1/entries/";
constexpr int kListenBacklog = 1024;

using HandlerResponse = httplib::Server::HandlerResponse;

// A request is refused, answered and logged on one worker thread, so the refusal tells the
// logger through this that the connection must end once the answer is out.
thread_local bool closeAfterAnswer = false;

void answer(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, "application/json");
  res.set_header("Cache-Control", "no-store");
}

void refuse(httplib::Response& res, int status, const std::string& why) {
  answer(res, status, nlohmann::json{{"error", why}}.dump());
}

// The rest of a refused request is never read, so its connection must not carry another one.
void refuseAndClose(httplib::Response& res, int status, const std::string& why) {
  refuse(res, status, why);
  res.set_header("Connection", "close");
  closeAfterAnswer = true;
}

bool allDigits(const std::string& s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

void logFailure(const char* op, const std::exception& e) {
  std::fprintf(stderr, "ovrelund-board: %s failed: %s\n", op, e.what());
}

// httplib keeps the listening socket to itself and listens with a tiny backlog; reaching the
// socket from a subclass widens that queue, so a burst of new connections is not dropped.
template <class Base>
class Tuned : public Base {
 public:
  using Base::Base;
  void widenBacklog() { ::listen(this->svr_sock_, kListenBacklog); }
};

}  // namespace

bool isLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4{};
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

BoardServer::BoardServer(Options options, std::unique_ptr<Store> store)
    : options_(std::move(options)),
      store_(std::move(store)),
      codes_(options_.publicCode, options_.privateCode),
      rate_(options_.ratePerSecond, options_.rateBurst) {
  if (!store_) throw std::runtime_error("no storage");
  if (options_.publicCode.empty() || options_.privateCode.empty()) {
    throw std::runtime_error("both access codes must be set");
  }
  if (options_.publicCode == options_.privateCode) {
    throw std::runtime_error("the public and the private access code must differ");
  }
  bool tls = !options_.certFile.empty() || !options_.keyFile.empty();
  if (tls && (options_.certFile.empty() || options_.keyFile.empty())) {
    throw std::runtime_error("HTTPS needs both a certificate and a key");
  }
  if (!tls && !isLoopback(options_.host)) {
    throw std::runtime_error("plain HTTP is served on loopback only; give a certificate and a key");
  }

  if (tls) {
    auto server =
        std::make_unique<Tuned<httplib::SSLServer>>(options_.certFile.c_str(), options_.keyFile.c_str());
    if (!server->is_valid()) throw std::runtime_error("cannot load the certificate or the key");
    if (SSL_CTX_set_min_proto_version(server->ssl_context(), TLS1_2_VERSION) != 1) {
      throw std::runtime_error("TLS 1.2 unavailable");
    }
    http_ = std::move(server);
  } else {
    http_ = std::make_unique<Tuned<httplib::Server>>();
  }

  auto& h = *http_;
  std::size_t workers = options_.workers, queue = options_.queue;
  h.new_task_queue = [workers, queue] { return new WorkQueue(workers, queue); };
  h.set_tcp_nodelay(true);
  h.set_keep_alive_timeout(options_.keepAliveSeconds);
  h.set_keep_alive_max_count(options_.keepAliveRequests);
  h.set_read_timeout(options_.ioTimeoutSeconds);
  h.set_write_timeout(options_.ioTimeoutSeconds);
  h.set_payload_max_length(options_.maxBody);
  h.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    return preRoute(req, res) ? HandlerResponse::Handled : HandlerResponse::Unhandled;
  });
  h.Post(std::string(kEntriesPath),
         [this](const httplib::Request& req, httplib::Response& res) { handleAdd(req, res); });
  // Whatever a handler or httplib throws, the caller learns only that it failed.
  h.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
    try {
      if (ep) std::rethrow_exception(ep);
    } catch (const std::exception& e) {
      logFailure("request", e);
    } catch (...) {
      std::fprintf(stderr, "ovrelund-board: request failed\n");
    }
    refuse(res, 500, "internal error");
  });
  // httplib keeps a connection open even when its answer says "close". Once a refusal has been
  // written, its reading side is shut, so the next read ends the connection.
  h.set_logger([this](const httplib::Request& req, const httplib::Response&) {
    if (!closeAfterAnswer) return;
    closeAfterAnswer = false;
    stopReading(req.remote_addr, req.remote_port, port_);
  });
  h.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    std::string why = res.status == 404   ? "not found"
                      : res.status == 413 ? "request too large"
                                          : "bad request";
    refuse(res, res.status, why);
  });
}

BoardServer::~BoardServer() {
  stop();
}

bool BoardServer::secure() const {
  return !options_.certFile.empty();
}

void BoardServer::bind() {
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.host);
    if (port_ <= 0) throw std::runtime_error("cannot listen on " + options_.host);
  } else {
    if (!http_->bind_to_port(options_.host, options_.port)) {
      throw std::runtime_error("cannot listen on " + options_.host + ":" + std::to_string(options_.port));
    }
    port_ = options_.port;
  }
  if (auto* s = dynamic_cast<Tuned<httplib::SSLServer>*>(http_.get())) {
    s->widenBacklog();
  } else if (auto* p = dynamic_cast<Tuned<httplib::Server>*>(http_.get())) {
    p->widenBacklog();
  }
}

void BoardServer::run() {
  http_->listen_after_bind();
}

bool BoardServer::running() const {
  return http_->is_running();
}

void BoardServer::stop() {
  if (http_) http_->stop();
}

// Runs once the request line and headers are in and before httplib reads any body. Everything
// is answered here except an admitted add, whose small, counted body httplib then reads.
bool BoardServer::preRoute(const httplib::Request& req, httplib::Response& res) {
  closeAfterAnswer = false;
  if (!rate_.allow(req.remote_addr)) {
    res.set_header("Retry-After", "1");
    refuseAndClose(res, 429, "too many requests");
    return true;
  }
  if (req.has_header("Transfer-Encoding")) {
    refuseAndClose(res, 411, "send the body with a Content-Length, not chunked");
    return true;
  }
  if (req.has_header("Content-Encoding") && req.get_header_value("Content-Encoding") != "identity") {
    refuseAndClose(res, 415, "compressed bodies are not accepted");
    return true;
  }
  if (req.has_header("Range")) {
    // httplib would cut even this refusal down to the asked range; the request object is
    // httplib's own, writable one, handed over as const.
    const_cast<httplib::Request&>(req).ranges.clear();
    refuseAndClose(res, 416, "ranges are not served");
    return true;
  }
  std::size_t length = 0;
  if (req.has_header("Content-Length")) {
    const std::string& text = req.get_header_value("Content-Length");
    if (req.get_header_value_count("Content-Length") != 1 || !allDigits(text)) {
      refuseAndClose(res, 400, "bad Content-Length");
      return true;
    }
    length = std::stoull(text);
    if (length > options_.maxBody) {
      refuseAndClose(res, 413, "request too large");
      return true;
    }
  }

  std::string_view path = req.path;
  if (path == kEntriesPath && req.method == "POST") {
    if (!req.has_header("Content-Length")) {
      refuseAndClose(res, 411, "send the body with a Content-Length");
      return true;
    }
    // Checked before the body is read: a refused writer never gets a byte stored or buffered.
    return !admit(req, res, Access::Write, length > 0);
  }
  // Nothing else takes a body; one that came anyway would be read as the next request.
  if (length > 0) {
    refuseAndClose(res, 400, "this request takes no body");
    return true;
  }
  if (path == kEntriesPath && req.method == "GET") {
    if (admit(req, res, Access::Read, false)) handleList(req, res);
    return true;
  }
  if (path.starts_with(kEntryPrefix) && req.method == "DELETE") {
    if (admit(req, res, Access::Write, false))
      handleRemove(req, res, std::string(path.substr(kEntryPrefix.size())));
    return true;
  }
  bool known = path == kEntriesPath || path.starts_with(kEntryPrefix);
  if (known) {
    res.set_header("Allow", path == kEntriesPath ? "GET, POST" : "DELETE");
    refuse(res, 405, "method not allowed");
  } else {
    refuse(res, 404, "not found");
  }
  return true;
}

bool BoardServer::admit(const httplib::Request& req, httplib::Response& res, Access needed, bool bodyUnread) {
  Access given = codes_.check(req.get_header_value(kCodeHeader));
  auto deny = [&](int status, const char* why) {
    if (bodyUnread) {
      refuseAndClose(res, status, why);
    } else {
      refuse(res, status, why);
    }
    return false;
  };
  if (given == Access::None) {
    res.set_header("WWW-Authenticate", "Board-Code");
    return deny(401, "missing or unknown access code");
  }
  if (needed == Access::Write && given != Access::Write) return deny(403, "this code may only read");
  return true;
}

void BoardServer::handleList(const httplib::Request&, httplib::Response& res) {
  auto now = std::chrono::steady_clock::now();
  unsigned long long generation;
  std::shared_ptr<const std::string> cached;
  {
    std::lock_guard lock(listingMutex_);
    if (listing_ && now - listingAt_ < options_.listingCache) cached = listing_;
    generation = generation_;
  }
  if (cached) return answer(res, 200, *cached);
  std::vector<Entry> entries;
  try {
    entries = store_->list(leaderboard::rules::kMaxEntries);
  } catch (const std::exception& e) {
    logFailure("listing", e);
    refuse(res, 503, "storage unavailable");
    return;
  }
  nlohmann::json list = nlohmann::json::array();
  for (const auto& e : entries) list.push_back({{"name", e.name}, {"score", e.score}});
  auto body = std::make_shared<const std::string>(nlohmann::json{{"entries", std::move(list)}}.dump());
  {
    std::lock_guard lock(listingMutex_);
    // A write that landed while the store was being read makes this listing stale already.
    if (generation == generation_) {
      listing_ = body;
      listingAt_ = now;
    }
  }
  answer(res, 200, *body);
}

void BoardServer::handleAdd(const httplib::Request& req, httplib::Response& res) {
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return refuse(res, 400, "the body must be a JSON object");
  for (const auto& [key, value] : body.items()) {
    if (key != "name" && key != "score")
      return refuse(res, 400, "unexpected field " + nlohmann::json(key).dump());
  }
  auto name = body.find("name");
  if (name == body.end() || !name->is_string() ||
      !leaderboard::rules::validName(name->get_ref<const std::string&>())) {
    return refuse(res, 400, "the name must be 1 to 64 letters, digits or '+'");
  }
  auto score = body.find("score");
  bool whole = score != body.end() && (score->is_number_integer() || score->is_number_unsigned());
  if (!whole ||
      (score->is_number_unsigned() &&
       score->get<unsigned long long>() > static_cast<unsigned long long>(leaderboard::rules::kMaxScore)) ||
      !leaderboard::rules::validScore(score->get<long long>())) {
    return refuse(
        res, 400,
        "the score must be a whole number from 0 to " + std::to_string(leaderboard::rules::kMaxScore));
  }
  try {
    store_->upsert(name->get<std::string>(), score->get<long long>());
  } catch (const std::exception& e) {
    logFailure("add", e);
    return refuse(res, 503, "storage unavailable");
  }
  invalidateListing();
  answer(res, 200, R"({"ok":true})");
}

void BoardServer::handleRemove(const httplib::Request&, httplib::Response& res, const std::string& name) {
  if (!leaderboard::rules::validName(name))
    return refuse(res, 400, "the name must be 1 to 64 letters, digits or '+'");
  bool removed = false;
  try {
    removed = store_->remove(name);
  } catch (const std::exception& e) {
    logFailure("delete", e);
    return refuse(res, 503, "storage unavailable");
  }
  invalidateListing();
  answer(res, 200, removed ? R"({"ok":true,"removed":true})" : R"({"ok":true,"removed":false})");
}

void BoardServer::invalidateListing() {
  std::lock_guard lock(listingMutex_);
  ++generation_;
  listing_.reset();
}

}  // namespace board
