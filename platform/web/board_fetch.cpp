#include "platform/web/board_fetch.h"

#include <emscripten.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string_view>

#include "platform/log.h"
#include "platform/services/leaderboard_http.h"
#include "platform/services/leaderboard_network.h"
#include "platform/services/leaderboard_rules.h"
#include "platform/shared/web_address.h"
#include "platform/tasks.h"

extern "C" {
// Starts a request; the page answers with ovr_fetch_done(id, ...). Time-out in ms over the whole
// exchange; answers longer than maxBytes are dropped unread. `key` (the install's) goes with
// writes, "" with reads.
void ovr_fetch(int id, const char* method, const char* url, const char* code, const char* key,
               const char* body, int timeoutMs, int maxBytes);
// Registers the install's key at `url` (.../v1/keys), doing the proof of work the board asks for in
// the page (the browser's own SHA-256); the page answers with ovr_register_done(key, ok, reason).
void ovr_register(const char* url, const char* code, const char* key, int timeoutMs);
}

namespace leaderboard {

namespace {

// However an answer trickles in, a request gives up after as long as the native client's. (The
// browser sets its own time to connect; a stalled answer meets the same deadline.)
const int kRequestDeadlineMs = static_cast<int>(HttpClient::Timeouts{}.total.count());

struct Pending {
  bool listing = false;
  Callback done;
};

std::map<int, Pending>& pending() {
  static std::map<int, Pending> p;
  return p;
}
int g_nextId = 1;

bool hostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-' ||
         c == ':' || c == '[' || c == ']';
}

// The install's key is registered once per page before its first write (and at its first fetch,
// so that the board counts the key's age from the start); writes wait for it.
struct Registration {
  std::string key;  // registered for this page's life
  bool underWay = false;
  std::vector<std::function<void(const std::string& failure)>> waiting;
};

Registration& registration() {
  static Registration r;
  return r;
}

void whenRegistered(const std::string& keysUrl, const std::string& code, const std::string& key,
                    std::function<void(const std::string& failure)> then) {
  auto& r = registration();
  if (r.key == key) {
    if (then) then("");
    return;
  }
  if (then) r.waiting.push_back(std::move(then));
  if (r.underWay) return;
  r.underWay = true;
  // The key is remembered once the page says it was taken (ovr_register_done).
  ovr_register(keysUrl.c_str(), code.c_str(), key.c_str(), kRequestDeadlineMs);
}

void post(Callback done, std::string reason) {
  if (!done) return;
  tasks::post([done = std::move(done), reason = std::move(reason)] {
    Result r;
    r.reason = reason;
    done(r);
  });
}

void send(bool listing, const std::string& method, const std::string& url, const std::string& code,
          const std::string& key, const std::string& body, Callback done) {
  int id = g_nextId++;
  pending()[id] = {listing, std::move(done)};
  ovr_fetch(id, method.c_str(), url.c_str(), code.c_str(), key.c_str(), body.c_str(), kRequestDeadlineMs,
            static_cast<int>(kMaxAnswerBytes));
}

}  // namespace

std::string entriesAddress(const Config& config) {
  std::string_view rest = config.address;
  bool tls = true;
  if (rest.starts_with("https://")) {
    rest.remove_prefix(8);
  } else if (rest.starts_with("http://")) {
    rest.remove_prefix(7);
    tls = false;
  } else {
    return "";
  }
  auto slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  if (authority.empty()) return "";
  for (char c : authority) {
    if (!hostChar(c)) return "";
  }
  for (char c : path) {
    if (!(hostChar(c) || c == '/' || c == '_')) return "";
  }
  std::string_view host = authority;
  if (!host.starts_with("["))
    host = host.substr(0, host.find(':'));
  else
    host = host.substr(0, host.find(']') + 1);
  // Plain HTTP only for a board on this machine, and only when asked for.
  if (!tls && (config.secure || !device::isThisMachine(host))) return "";
  return std::string(tls ? "https://" : "http://") + std::string(authority) + std::string(path) +
         "/v1/entries";
}

void FetchClient::configure(const Config& config) {
  base_ = entriesAddress(config);
  publicCode_ = config.publicCode;
  privateCode_ = config.privateCode;
}

// The address of key registrations beside that of the entries.
std::string keysAddress(const std::string& entries) {
  return entries.substr(0, entries.size() - std::string_view("/entries").size()) + "/keys";
}

// A page before its save is read has no key yet, and writes nothing.
void FetchClient::write(const std::string& method, const std::string& url, const std::string& body,
                        Callback done) {
  std::string key = installKey();
  if (!rules::validInstallKey(key)) return post(std::move(done), "no install key yet");
  whenRegistered(keysAddress(base_), privateCode_, key,
                 [method, url, body, key, code = privateCode_,
                  done = std::move(done)](const std::string& failure) mutable {
                   if (!failure.empty()) return post(std::move(done), failure);
                   send(false, method, url, code, key, body, std::move(done));
                 });
}

void FetchClient::add(const std::string& name, long long score, Callback done) {
  if (base_.empty()) return post(std::move(done), "bad board address");
  if (!rules::gameName(name)) return post(std::move(done), "bad entry name");
  if (!rules::validScore(score)) return post(std::move(done), "bad score");
  write("POST", base_, nlohmann::json{{"name", name}, {"score", score}}.dump(), std::move(done));
}

void FetchClient::remove(const std::string& name, Callback done) {
  if (base_.empty()) return post(std::move(done), "bad board address");
  if (!rules::gameName(name)) return post(std::move(done), "bad entry name");
  write("DELETE", base_ + "/" + name, "", std::move(done));
}

void FetchClient::fetch(Callback done) {
  if (base_.empty()) return post(std::move(done), "bad board address");
  std::string key = installKey();
  if (rules::validInstallKey(key)) whenRegistered(keysAddress(base_), privateCode_, key, nullptr);
  send(true, "GET", base_, publicCode_, "", "", std::move(done));
}

Client& networkClient() {
  static FetchClient client;
  return client;
}

}  // namespace leaderboard

// status 0: no answer, with `reason` ("no connection", "timed out", "answer too large").
extern "C" EMSCRIPTEN_KEEPALIVE void ovr_fetch_done(int id, int status, const char* body,
                                                    const char* reason) {
  auto& all = leaderboard::pending();
  auto it = all.find(id);
  if (it == all.end()) return;
  leaderboard::Pending p = std::move(it->second);
  all.erase(it);
  leaderboard::Result r;
  if (status == 0) {
    r.reason = reason ? reason : "no answer";
  } else if (status < 200 || status > 299) {
    r.reason = "refused: HTTP " + std::to_string(status);
  } else if (p.listing && !leaderboard::parseListing(body ? body : "", r.entries)) {
    r.reason = "unreadable answer";
  } else {
    r.ok = true;
    auto answer = nlohmann::json::parse(body ? body : "", nullptr, false);
    if (!p.listing && answer.is_object() && answer.value("held", false) == true) {
      r.reason = "held back by the board until this install is older";
      debuglog::print("Leaderboard: " + r.reason);
    }
  }
  if (p.done) tasks::post([done = std::move(p.done), r] { done(r); });
}

extern "C" EMSCRIPTEN_KEEPALIVE void ovr_register_done(const char* key, int ok, const char* reason) {
  auto& r = leaderboard::registration();
  r.underWay = false;
  std::string failure = ok ? "" : (reason && *reason ? reason : "install key refused");
  if (ok) r.key = key ? key : "";
  auto waiting = std::move(r.waiting);
  r.waiting.clear();
  for (auto& then : waiting) then(failure);
}
