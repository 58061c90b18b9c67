#include "server/store.h"

#include <cstdlib>
#include <string_view>

namespace board {

std::unique_ptr<Store> openStore(const std::string& spec, const StoreOptions& options) {
  constexpr std::string_view kSqlite = "sqlite:";
  constexpr std::string_view kRedis = "redis://";
  std::string_view s = spec;
  if (s.starts_with(kSqlite) && s.size() > kSqlite.size()) {
    return openSqliteStore(std::string(s.substr(kSqlite.size())));
  }
  if (s.starts_with(kRedis)) {
    std::string_view rest = s.substr(kRedis.size());
    // Splitting at the last colon keeps a host with colons whole: "::1:6379" gives "::1" and 6379.
    auto colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon == 0) throw StoreError("redis address needs HOST:PORT");
    std::string host(rest.substr(0, colon));
    std::string portText(rest.substr(colon + 1));
    char* end = nullptr;
    long port = std::strtol(portText.c_str(), &end, 10);
    // "6379x" leaves end on the "x"; a number too big for long becomes LONG_MAX and fails the
    // range.
    if (portText.empty() || *end != '\0' || port < 1 || port > 65535) throw StoreError("bad redis port");
    // A password for Redis stays out of the command line, where every user could read it.
    const char* password = std::getenv("OVRELUND_BOARD_REDIS_PASSWORD");
    return openRedisStore(host, static_cast<int>(port), password ? password : "", options.redisMayLoseWrites);
  }
  throw StoreError("storage must be sqlite:PATH or redis://HOST:PORT");
}

}  // namespace board
