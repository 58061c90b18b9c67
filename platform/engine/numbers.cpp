/*
 * Turns a double into the shortest decimal text that reads back as the same value, either in the
 * shorter of fixed and scientific notation or in fixed notation alone. Where the standard library
 * has floating-point to_chars, that does the work and the printf route steps in when the buffer is
 * too small; elsewhere the printf route does it all. That route finds the digits and their
 * exponent, lays them out, and puts the sign in front last, so its helpers see only positive
 * finite values.
 */
#include "platform/numbers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace numbers {

namespace detail {

namespace {

// The fewest significant digits that read back as `v` (v > 0, finite), and the decimal
// exponent of the first one: v ~ 0.d1d2d3... x 10^(exp + 1).
void shortestDigits(double v, std::string& digits, int& exp) {
  char buffer[64];
  // Seventeen significant digits tell any two doubles apart, so the search ends there at the
  // latest; 0.5 stops at once with "5e-01".
  for (int precision = 1; precision <= 17; ++precision) {
    std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, v);
    if (std::strtod(buffer, nullptr) == v || precision == 17) break;
  }
  std::string text = buffer;
  auto e = text.find('e');
  exp = std::atoi(text.c_str() + e + 1);
  digits.clear();
  for (size_t i = 0; i < e; ++i) {
    if (text[i] != '.') digits.push_back(text[i]);
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
}

// A whole number too long for its shortest digits is written out exactly, as to_chars does.
std::string fixedForm(double v, const std::string& digits, int exp) {
  const int n = static_cast<int>(digits.size());
  // For 0.05 the digits are "5" and exp is -2, so one zero goes between the point and the 5.
  if (exp < 0) return "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digits;
  // 1e23 has the single digit 1, fewer than its 24 places, so printf writes
  // 99999999999999991611392 instead of a padded 1.
  if (n < exp + 1) {
    std::string whole(400, '\0');
    whole.resize(static_cast<size_t>(std::snprintf(whole.data(), whole.size(), "%.0f", v)));
    return whole;
  }
  if (n == exp + 1) return digits;
  return digits.substr(0, static_cast<size_t>(exp + 1)) + "." + digits.substr(static_cast<size_t>(exp + 1));
}

std::string scientificForm(const std::string& digits, int exp) {
  std::string out = digits.substr(0, 1);
  // Appended piece by piece: GCC 12 at -O3 takes `"." + digits.substr(1)` for an overlapping copy.
  if (digits.size() > 1) out.append(".").append(digits, 1);
  char tail[16];
  std::snprintf(tail, sizeof tail, "e%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  return out + tail;
}

}  // namespace

std::string shortestByPrintf(double value, bool fixedOnly) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  std::string sign = std::signbit(value) ? "-" : "";
  if (std::isinf(value)) return sign + "inf";
  if (value == 0) return sign + "0";
  std::string digits;
  int exp = 0;
  shortestDigits(std::fabs(value), digits, exp);
  std::string fixed = fixedForm(std::fabs(value), digits, exp);
  if (fixedOnly) return sign + fixed;
  std::string scientific = scientificForm(digits, exp);
  // A tie goes to the fixed form: 1000 stays as it is, while 100000 becomes the shorter 1e+05.
  return sign + (scientific.size() < fixed.size() ? scientific : fixed);
}

}  // namespace detail

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
namespace {
std::string viaToChars(double value, bool fixedOnly) {
  char buffer[400];
  auto [end, ec] = fixedOnly ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed)
                             : std::to_chars(buffer, buffer + sizeof buffer, value);
  return ec == std::errc() ? std::string(buffer, end) : detail::shortestByPrintf(value, fixedOnly);
}
}  // namespace
std::string shortest(double value) {
  return viaToChars(value, false);
}
std::string shortestFixed(double value) {
  return viaToChars(value, true);
}
#else
std::string shortest(double value) {
  return detail::shortestByPrintf(value, false);
}
std::string shortestFixed(double value) {
  return detail::shortestByPrintf(value, true);
}
#endif

}  // namespace numbers
