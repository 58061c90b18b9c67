#pragma once
// The web pages allowed to call the board from a browser: each an exact origin,
// `scheme://host[:port]`, as browsers send it in the Origin header.
#include <string>
#include <string_view>
#include <vector>

namespace board {

class AllowedOrigins {
 public:
  // Throws std::invalid_argument for anything but http(s)://host[:port].
  explicit AllowedOrigins(std::vector<std::string> origins = {});
  bool allows(std::string_view origin) const;

 private:
  std::vector<std::string> origins_;
};

}  // namespace board
