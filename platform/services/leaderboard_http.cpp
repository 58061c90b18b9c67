#include "platform/services/leaderboard_http.h"

#include <cctype>
#include <csignal>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/services/leaderboard_http_exchange.h"
#include "platform/services/leaderboard_rules.h"
#include "platform/tasks.h"

namespace leaderboard {

struct HttpClient::Target {
  bool usable = false;
  const char* refusal = "bad board address";  // for the log, when not usable
  bool tls = true;
  std::string host;
  int port = 0;
  std::string prefix;  // path before /v1, "" or "/something"
  std::string publicCode, privateCode, caFile;
  HttpClient::Timeouts timeouts;
};

namespace {

bool hostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// A code goes out as a header value: a line break in it would start a header of its own.
bool headerSafe(const std::string& code) {
  for (unsigned char c : code) {
    if (c < 32 || c > 126) return false;
  }
  return true;
}

bool loopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

HttpClient::Target parseTarget(const Config& config, const HttpClient::Timeouts& timeouts) {
  HttpClient::Target t;
  std::string_view rest = config.address;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
    t.tls = false;
  } else {
    return t;
  }
  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  for (char c : path) {
    if (!(hostChar(c) || c == '/' || c == '_')) return t;
  }
  std::string_view portText;
  if (authority.starts_with("[")) {
    auto close = authority.find(']');
    if (close == std::string_view::npos) return t;
    t.host = std::string(authority.substr(1, close - 1));
    std::string_view after = authority.substr(close + 1);
    if (!after.empty()) {
      if (after.front() != ':') return t;
      portText = after.substr(1);
    }
    for (char c : t.host) {
      if (!(std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.')) return t;
    }
  } else {
    auto colon = authority.find(':');
    t.host = std::string(authority.substr(0, colon));
    if (colon != std::string_view::npos) portText = authority.substr(colon + 1);
    for (char c : t.host) {
      if (!hostChar(c)) return t;
    }
  }
  if (t.host.empty()) return t;
  t.port = t.tls ? 443 : 80;
  if (!portText.empty()) {
    if (portText.size() > 5) return t;
    int port = 0;
    for (char c : portText) {
      if (c < '0' || c > '9') return t;
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return t;
    t.port = port;
  }
  // Plain HTTP only for a board on this machine, and only when asked for.
  if (!t.tls && (config.secure || !loopbackHost(t.host))) return t;
  if (!headerSafe(config.publicCode) || !headerSafe(config.privateCode)) {
    t.refusal = "bad board code";
    return t;
  }
  t.prefix = std::string(path);
  t.publicCode = config.publicCode;
  t.privateCode = config.privateCode;
  t.caFile = config.caFile;
  t.timeouts = timeouts;
  t.usable = true;
  return t;
}

Result failure(std::string reason) {
  Result r;
  r.reason = std::move(reason);
  return r;
}

std::string urlOf(const HttpClient::Target& t, const std::string& path) {
  std::string host = t.host.find(':') == std::string::npos ? t.host : "[" + t.host + "]";
  return (t.tls ? "https://" : "http://") + host + ":" + std::to_string(t.port) + t.prefix + path;
}

// Blocking; runs on a background worker.
http::Answer exchange(const HttpClient::Target& t, const std::string& method, const std::string& path,
                      const std::string& code, const std::string& body) {
  http::Request req;
  req.url = urlOf(t, path);
  req.tls = t.tls;
  req.caFile = t.caFile;
  req.method = method;
  req.code = code;
  req.body = body;
  req.connectTimeout = t.timeouts.connect;
  req.stallTimeout = t.timeouts.stall;
  req.totalTimeout = t.timeouts.total;
  return http::exchange(req);
}

void ignoreBrokenPipes() {
  // A peer that hangs up mid-write must not end the game: curl is told not to touch signals (it
  // runs on worker threads), and OpenSSL writes without MSG_NOSIGNAL.
  static std::once_flag once;
  std::call_once(once, [] { std::signal(SIGPIPE, SIG_IGN); });
}

void post(Callback done, Result result) {
  if (!done) return;
  tasks::post([done = std::move(done), result = std::move(result)] { done(result); });
}

// Runs `work` on a worker and hands its result to `done` on the game thread.
void inBackground(std::function<Result()> work, Callback done) {
  auto result = std::make_shared<Result>();
  tasks::runInBackground([result, work = std::move(work)] { *result = work(); },
                         [result, done = std::move(done)] {
                           if (done) done(*result);
                         });
}

}  // namespace

void HttpClient::configure(const Config& config) {
  ignoreBrokenPipes();
  auto t = std::make_shared<const Target>(parseTarget(config, timeouts_));
  std::lock_guard lock(mutex_);
  target_ = std::move(t);
}

std::shared_ptr<const HttpClient::Target> HttpClient::target() const {
  std::lock_guard lock(mutex_);
  return target_;
}

void HttpClient::add(const std::string& name, long long score, Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure(t ? t->refusal : "bad board address"));
  if (!rules::validName(name)) return post(std::move(done), failure("bad entry name"));
  if (!rules::validScore(score)) return post(std::move(done), failure("bad score"));
  std::string body = nlohmann::json{{"name", name}, {"score", score}}.dump();
  inBackground(
      [t, body] {
        http::Answer a = exchange(*t, "POST", "/v1/entries", t->privateCode, body);
        Result r;
        r.ok = a.reached && a.reason.empty();
        r.reason = a.reason;
        return r;
      },
      std::move(done));
}

void HttpClient::remove(const std::string& name, Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure(t ? t->refusal : "bad board address"));
  if (!rules::validName(name)) return post(std::move(done), failure("bad entry name"));
  inBackground(
      [t, name] {
        http::Answer a = exchange(*t, "DELETE", "/v1/entries/" + name, t->privateCode, "");
        Result r;
        r.ok = a.reached && a.reason.empty();
        r.reason = a.reason;
        return r;
      },
      std::move(done));
}

void HttpClient::fetch(Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure(t ? t->refusal : "bad board address"));
  inBackground(
      [t] {
        http::Answer a = exchange(*t, "GET", "/v1/entries", t->publicCode, "");
        Result r;
        if (!a.reached || !a.reason.empty()) {
          r.reason = a.reason;
        } else if (!parseListing(a.body, r.entries)) {
          r.reason = "unreadable answer";
        } else {
          r.ok = true;
        }
        return r;
      },
      std::move(done));
}

}  // namespace leaderboard
