#pragma once
// The two access codes. Only digests are kept, and a presented code is compared with both in
// constant time, so neither the codes nor their lengths can be learnt from response times.
#include <array>
#include <string>
#include <string_view>

namespace board {

enum class Access { None, Read, Write };

class AccessCodes {
 public:
  AccessCodes(std::string_view publicCode, std::string_view privateCode);
  // Write for the private code, Read for the public one, None otherwise.
  Access check(std::string_view presented) const;

 private:
  using Digest = std::array<unsigned char, 32>;
  static Digest digest(std::string_view text);
  Digest public_{};
  Digest private_{};
};

}  // namespace board
