/*
 * Both checks work on the text alone, without connecting or looking up a name.
 */
#include "platform/shared/web_address.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cctype>

namespace device {

bool isWebAddress(const std::string& url) {
  auto starts = [&](const char* p) {
    size_t n = std::char_traits<char>::length(p);
    // An address that is nothing but the scheme is refused too.
    if (url.size() <= n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
    }
    return true;
  };
  if (!starts("http://") && !starts("https://")) return false;
  // Refuses spaces and control characters; the cast keeps bytes from 0x80 up from counting as
  // negative.
  return std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

bool isThisMachine(std::string_view host) {
  if (host == "localhost") return true;
  // Turns "[::1]" into "::1", the form inet_pton reads.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  // inet_pton needs a terminating null, which a string_view does not promise.
  std::string text(host);
  unsigned char v4[4];
  // inet_pton takes only the four-part dotted form: no "127.1", no octal, no trailing name.
  if (inet_pton(AF_INET, text.c_str(), v4) == 1) return v4[0] == 127;
  in6_addr v6{};
  return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

}  // namespace device
