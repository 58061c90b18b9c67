#include "platform/services/leaderboard_http.h"

#include <atomic>
#include <cctype>
#include <csignal>
#include <nlohmann/json.hpp>
#include <utility>

#include "platform/log.h"
#include "platform/services/leaderboard_http_exchange.h"
#include "platform/services/leaderboard_http_proof.h"
#include "platform/services/leaderboard_rules.h"
#include "platform/shared/web_address.h"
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
  if (!t.tls && (config.secure || !device::isThisMachine(t.host))) return t;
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
                      const std::string& code, const std::string& body, const std::string& key = "") {
  http::Request req;
  req.url = urlOf(t, path);
  req.tls = t.tls;
  req.caFile = t.caFile;
  req.method = method;
  req.code = code;
  req.key = key;
  req.body = body;
  req.connectTimeout = t.timeouts.connect;
  req.stallTimeout = t.timeouts.stall;
  req.totalTimeout = t.timeouts.total;
  return http::exchange(req);
}

// The board's answer to a write that it took: whether it holds the entry back for now.
bool heldBack(const std::string& body) {
  auto answer = nlohmann::json::parse(body, nullptr, false);
  return answer.is_object() && answer.value("held", false) == true;
}

// The install's key is registered with the board once per process, before its first write, with
// the proof of work the board asks for a key it does not know yet. Blocking, on a worker; every
// worker that needs it waits for the one doing it.
struct Registration {
  std::mutex mutex;
  std::string registeredKey;  // the key this process registered, and the board it went to
  std::string board;
  // Writers that waited while another tried, or that come within a deadline of a try that could
  // not reach the board (the start-up's burst of submissions), take its answer rather than each
  // trying again: a board that does not answer costs them one deadline together, not one each.
  std::atomic<unsigned long> attempts{0};
  std::string lastFailure, failedFor;  // why, and for which key and board
  std::chrono::steady_clock::time_point failedAt;
};

Registration& registration() {
  static Registration r;
  return r;
}

// One registration: "" when the board took the key, else why not.
std::string tryToRegister(const HttpClient::Target& t, const std::string& key) {
  http::Answer a = exchange(t, "POST", "/v1/keys", t.privateCode, "{}", key);
  if (!a.reached) return a.reason;
  if (a.status == 403) {
    auto asked = nlohmann::json::parse(a.body, nullptr, false);
    if (!asked.is_object() || !asked.contains("challenge") || !asked["challenge"].is_string() ||
        !asked.contains("bits") || !asked["bits"].is_number_integer()) {
      return "install key refused: " + a.reason;
    }
    std::string challenge = asked["challenge"];
    if (challenge.size() > 64) return "install key refused: " + a.reason;
    auto nonce = http::findNonce(challenge, key, asked["bits"].get<int>());
    if (!nonce) return "the board asks for too much work";
    a = exchange(t, "POST", "/v1/keys", t.privateCode,
                 nlohmann::json{{"challenge", challenge}, {"nonce", *nonce}}.dump(), key);
  }
  if (!a.reached || !a.reason.empty()) return "install key refused: " + a.reason;
  return "";
}

std::string registerInstall(const HttpClient::Target& t, const std::string& key) {
  auto& r = registration();
  unsigned long seen = r.attempts.load();
  std::lock_guard lock(r.mutex);
  std::string board = urlOf(t, "");
  if (r.registeredKey == key && r.board == board) return "";
  auto now = std::chrono::steady_clock::now();
  bool recent = r.failedFor == key + board && now - r.failedAt < t.timeouts.total;
  if (recent || (r.attempts.load() != seen && r.failedFor == key + board)) return r.lastFailure;
  ++r.attempts;
  r.lastFailure = tryToRegister(t, key);
  if (r.lastFailure.empty()) {
    r.registeredKey = key;
    r.board = board;
    r.failedFor.clear();
  } else if (r.lastFailure == "timed out" || r.lastFailure == "no connection" ||
             r.lastFailure == "no answer") {
    // Only a board that could not be reached is not tried again at once; a refusal is quick.
    r.failedFor = key + board;
    r.failedAt = std::chrono::steady_clock::now();
  } else {
    r.failedFor.clear();
  }
  return r.lastFailure;
}

// A write: registers the key first when this process has not, then sends it.
Result keyedWrite(const HttpClient::Target& t, const std::string& key, const std::string& method,
                  const std::string& path, const std::string& body) {
  Result r;
  r.reason = registerInstall(t, key);
  if (!r.reason.empty()) return r;
  http::Answer a = exchange(t, method, path, t.privateCode, body, key);
  r.ok = a.reached && a.reason.empty();
  r.reason = a.reason;
  if (r.ok && heldBack(a.body)) r.reason = "held back by the board until this install is older";
  return r;
}

// Held entries are told in the log, as failures are by the game.
Callback loggingHeld(Callback done) {
  return [done = std::move(done)](const Result& r) {
    if (r.ok && !r.reason.empty()) debuglog::print("Leaderboard: " + r.reason);
    if (done) done(r);
  };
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

// A game before its save is read has no key yet, and writes nothing.
void HttpClient::add(const std::string& name, long long score, Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure(t ? t->refusal : "bad board address"));
  if (!rules::gameName(name)) return post(std::move(done), failure("bad entry name"));
  if (!rules::validScore(score)) return post(std::move(done), failure("bad score"));
  std::string key = installKey();
  if (!rules::validInstallKey(key)) return post(std::move(done), failure("no install key yet"));
  std::string body = nlohmann::json{{"name", name}, {"score", score}}.dump();
  inBackground([t, body, key] { return keyedWrite(*t, key, "POST", "/v1/entries", body); },
               loggingHeld(std::move(done)));
}

void HttpClient::remove(const std::string& name, Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure(t ? t->refusal : "bad board address"));
  if (!rules::gameName(name)) return post(std::move(done), failure("bad entry name"));
  std::string key = installKey();
  if (!rules::validInstallKey(key)) return post(std::move(done), failure("no install key yet"));
  inBackground([t, name, key] { return keyedWrite(*t, key, "DELETE", "/v1/entries/" + name, ""); },
               std::move(done));
}

void HttpClient::fetch(Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure(t ? t->refusal : "bad board address"));
  // The board counts a key's age from its registration, so it is registered at the first chance
  // (a fetch at start-up) rather than at the first submission, which may come a session later.
  std::string key = installKey();
  if (rules::validInstallKey(key)) {
    tasks::runInBackground([t, key] { (void)registerInstall(*t, key); }, [] {});
  }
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
