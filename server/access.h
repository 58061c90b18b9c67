#pragma once
// The two access codes. A presented code is compared with both over a fixed width in constant
// time, so neither the codes nor their lengths can be learnt from response times.
#include <array>
#include <cstddef>
#include <string_view>

namespace board {

enum class Access { None, Read, Write };

class AccessCodes {
 public:
  static constexpr std::size_t kMaxLength = 256;
  // Throws std::invalid_argument for a code longer than kMaxLength.
  AccessCodes(std::string_view publicCode, std::string_view privateCode);
  // Write for the private code, Read for the public one, None otherwise.
  Access check(std::string_view presented) const;

 private:
  struct Code {
    std::array<unsigned char, kMaxLength> bytes{};
    std::size_t length = 0;
  };
  static Code pad(std::string_view text);
  static bool same(const Code& a, const Code& b);
  Code public_, private_;
};

}  // namespace board
