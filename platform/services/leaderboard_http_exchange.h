#pragma once
// One request to the board over libcurl, blocking: the client's background workers call it.
#include <chrono>
#include <string>

namespace leaderboard::http {

struct Request {
  std::string url;     // "https://host:port/prefix/v1/...", already checked
  bool tls = true;     // https only, else plain http (a board on this machine)
  std::string caFile;  // trusted besides the system's authorities, or ""
  std::string method;  // GET, POST or DELETE
  std::string code;    // sent as X-Board-Code; never logged
  std::string key;     // the install's key, sent as X-Board-Key on writes; never logged
  std::string body;    // JSON, or "" for none
  std::chrono::milliseconds connectTimeout{}, totalTimeout{};
  std::chrono::seconds stallTimeout{};
};

struct Answer {
  bool reached = false;  // a whole answer with a 2xx status came back
  long status = 0;
  std::string body;
  std::string reason;  // why not, for the log; never holds a code
};

Answer exchange(const Request& request);

}  // namespace leaderboard::http
