// The host and port of a web address, for the reachability probe. Plain text work, so every
// build has it, also one whose probe is not a socket.
#include <cctype>
#include <string>

#include "platform/network.h"

namespace network {

bool hostAndPort(const std::string& url, std::string& host, int& port) {
  std::size_t colon = url.find("://");
  if (colon == std::string::npos) return false;
  std::string scheme = url.substr(0, colon);
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  int fallback = scheme == "http" ? 80 : scheme == "https" ? 443 : 0;
  if (fallback == 0) return false;
  std::string rest = url.substr(colon + 3);
  rest = rest.substr(0, rest.find_first_of("/?#"));
  if (std::size_t at = rest.rfind('@'); at != std::string::npos) rest = rest.substr(at + 1);
  std::string h, p;
  if (!rest.empty() && rest[0] == '[') {  // an IPv6 literal
    std::size_t close = rest.find(']');
    if (close == std::string::npos) return false;
    h = rest.substr(1, close - 1);
    std::string tail = rest.substr(close + 1);
    if (!tail.empty() && tail[0] != ':') return false;
    if (!tail.empty()) p = tail.substr(1);
  } else {
    std::size_t c = rest.rfind(':');
    h = rest.substr(0, c);
    if (c != std::string::npos) p = rest.substr(c + 1);
  }
  if (h.empty()) return false;
  int n = fallback;
  if (!p.empty()) {
    if (p.size() > 5 || p.find_first_not_of("0123456789") != std::string::npos) return false;
    n = std::stoi(p);
    if (n < 1 || n > 65535) return false;
  }
  host = h;
  port = n;
  return true;
}

}  // namespace network
