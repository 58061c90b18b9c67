#include "platform/services/leaderboard_http.h"

#include <openssl/ssl.h>

#include <cctype>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <nlohmann/json.hpp>
#include <thread>
#include <utility>

#include "platform/services/leaderboard_httplib.h"
#include "platform/services/leaderboard_rules.h"
#include "platform/tasks.h"

namespace leaderboard {

struct HttpClient::Target {
  bool usable = false;
  bool tls = true;
  std::string host;
  int port = 0;
  std::string prefix;  // path before /v1, "" or "/something"
  std::string publicCode, privateCode, caFile;
};

namespace {

constexpr auto kConnectTimeout = std::chrono::seconds(3);
constexpr auto kIoTimeout = std::chrono::seconds(5);
// However an answer trickles in, a request gives up after this long.
constexpr auto kRequestDeadline = std::chrono::seconds(10);
constexpr const char* kCodeHeader = "X-Board-Code";

bool hostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

bool loopbackHost(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

HttpClient::Target parseTarget(const Config& config) {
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
  t.prefix = std::string(path);
  t.publicCode = config.publicCode;
  t.privateCode = config.privateCode;
  t.caFile = config.caFile;
  t.usable = true;
  return t;
}

Result failure(std::string reason) {
  Result r;
  r.reason = std::move(reason);
  return r;
}

// Stops a request that is still running when its deadline passes.
class Watchdog {
 public:
  Watchdog(httplib::ClientImpl& client, std::chrono::seconds limit)
      : thread_([this, &client, limit] {
          std::unique_lock lock(mutex_);
          if (!wake_.wait_for(lock, limit, [this] { return finished_; })) {
            expired_ = true;
            client.stop();
          }
        }) {}
  ~Watchdog() {
    {
      std::lock_guard lock(mutex_);
      finished_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  bool expired() {
    std::lock_guard lock(mutex_);
    return expired_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable wake_;
  bool finished_ = false;
  bool expired_ = false;
  std::thread thread_;
};

struct Answer {
  bool reached = false;
  int status = 0;
  std::string body;
  std::string reason;
};

// Blocking; runs on a background worker.
Answer exchange(const HttpClient::Target& t, const std::string& method, const std::string& path,
                const std::string& code, const std::string& body) {
  std::unique_ptr<httplib::ClientImpl> client;
  if (t.tls) {
    auto ssl = std::make_unique<httplib::SSLClient>(t.host, t.port);
    SSL_CTX* ctx = ssl->ssl_context();
    if (!ctx || SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1)
      return {false, 0, {}, "TLS unavailable"};
    // Trusted in addition to the system's authorities, which httplib loads itself.
    if (!t.caFile.empty() && SSL_CTX_load_verify_locations(ctx, t.caFile.c_str(), nullptr) != 1) {
      return {false, 0, {}, "cannot read the certificate authority file"};
    }
    ssl->enable_server_certificate_verification(true);
    client = std::move(ssl);
  } else {
    client = std::make_unique<httplib::ClientImpl>(t.host, t.port);
  }
  client->set_connection_timeout(kConnectTimeout);
  client->set_read_timeout(kIoTimeout);
  client->set_write_timeout(kIoTimeout);
  client->set_keep_alive(false);
  client->set_follow_location(false);
  // A compressed answer could inflate without bound; it is neither asked for nor unpacked.
  client->set_decompress(false);

  httplib::Request req;
  req.method = method;
  req.path = t.prefix + path;
  req.headers = {{kCodeHeader, code}, {"Accept-Encoding", "identity"}, {"Accept", "application/json"}};
  if (!body.empty()) {
    req.body = body;
    req.headers.emplace("Content-Type", "application/json");
  }
  Answer answer;
  bool tooLarge = false;
  req.response_handler = [&](const httplib::Response& res) {
    std::string encoding = res.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity") return false;
    if (res.has_header("Content-Length")) {
      const std::string& length = res.get_header_value("Content-Length");
      if (length.size() > 9 || std::stoull("0" + length) > kMaxAnswerBytes) {
        tooLarge = true;
        return false;
      }
    }
    return true;
  };
  req.content_receiver = [&](const char* data, std::size_t size, std::uint64_t, std::uint64_t) {
    if (answer.body.size() + size > kMaxAnswerBytes) {
      tooLarge = true;
      return false;
    }
    answer.body.append(data, size);
    return true;
  };

  httplib::Response res;
  httplib::Error error = httplib::Error::Success;
  bool sent;
  bool expired;
  {
    Watchdog watchdog(*client, kRequestDeadline);
    sent = client->send(req, res, error);
    expired = watchdog.expired();
  }
  if (expired) {
    answer.reason = "timed out";
  } else if (tooLarge) {
    answer.reason = "answer too large";
  } else if (!sent) {
    switch (error) {
      case httplib::Error::Connection:
      case httplib::Error::ConnectionTimeout:
        answer.reason = "no connection";
        break;
      case httplib::Error::SSLConnection:
      case httplib::Error::SSLServerVerification:
      case httplib::Error::SSLLoadingCerts:
        answer.reason = "secure connection refused";
        break;
      case httplib::Error::Canceled:
        answer.reason = "unreadable answer";
        break;
      default:
        answer.reason = "no answer";
    }
  } else {
    answer.reached = true;
    answer.status = res.status;
    if (res.status < 200 || res.status > 299) answer.reason = "refused: HTTP " + std::to_string(res.status);
  }
  return answer;
}

void ignoreBrokenPipes() {
  // A peer that hangs up mid-write must not end the game; httplib writes without MSG_NOSIGNAL.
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
  auto t = std::make_shared<const Target>(parseTarget(config));
  std::lock_guard lock(mutex_);
  target_ = std::move(t);
}

std::shared_ptr<const HttpClient::Target> HttpClient::target() const {
  std::lock_guard lock(mutex_);
  return target_;
}

void HttpClient::add(const std::string& name, long long score, Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure("bad board address"));
  if (!rules::validName(name)) return post(std::move(done), failure("bad entry name"));
  if (!rules::validScore(score)) return post(std::move(done), failure("bad score"));
  std::string body = nlohmann::json{{"name", name}, {"score", score}}.dump();
  inBackground(
      [t, body] {
        Answer a = exchange(*t, "POST", "/v1/entries", t->privateCode, body);
        Result r;
        r.ok = a.reached && a.reason.empty();
        r.reason = a.reason;
        return r;
      },
      std::move(done));
}

void HttpClient::remove(const std::string& name, Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure("bad board address"));
  if (!rules::validName(name)) return post(std::move(done), failure("bad entry name"));
  inBackground(
      [t, name] {
        Answer a = exchange(*t, "DELETE", "/v1/entries/" + name, t->privateCode, "");
        Result r;
        r.ok = a.reached && a.reason.empty();
        r.reason = a.reason;
        return r;
      },
      std::move(done));
}

void HttpClient::fetch(Callback done) {
  auto t = target();
  if (!t || !t->usable) return post(std::move(done), failure("bad board address"));
  inBackground(
      [t] {
        Answer a = exchange(*t, "GET", "/v1/entries", t->publicCode, "");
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
