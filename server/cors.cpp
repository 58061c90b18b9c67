/*
 * Decides whether a browser page's origin may call the board. The constructor puts each configured
 * origin through wellFormed and throws on the first bad one, so allows() only has to search the
 * list.
 */
#include "server/cors.h"

#include <algorithm>
#include <stdexcept>

namespace board {
namespace {

bool wellFormed(std::string_view origin) {
  std::string_view rest;
  if (origin.starts_with("http://")) {
    rest = origin.substr(7);
  } else if (origin.starts_with("https://")) {
    rest = origin.substr(8);
  } else {
    return false;
  }
  if (rest.empty() || rest.front() == ':') return false;
  // A host, maybe a port: no path, query, user or space can be part of an origin.
  return std::all_of(rest.begin(), rest.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '-' || c == ':' || c == '[' || c == ']';
  });
}

}  // namespace

AllowedOrigins::AllowedOrigins(std::vector<std::string> origins) : origins_(std::move(origins)) {
  for (const auto& o : origins_) {
    if (!wellFormed(o))
      throw std::invalid_argument("an allowed origin is scheme://host[:port], not '" + o + "'");
  }
}

bool AllowedOrigins::allows(std::string_view origin) const {
  return std::find(origins_.begin(), origins_.end(), origin) != origins_.end();
}

}  // namespace board
