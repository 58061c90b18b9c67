#pragma once
// Numbers as text, the shortest way that reads back to the same double (what std::to_chars
// writes). Not every C++ library the game is built with has floating-point to_chars; this is the
// one place that knows.
#include <string>

namespace numbers {

// Fixed or scientific, whichever is shorter (fixed on a tie): "0.1", "1e+22", "-2.5".
std::string shortest(double value);
// Always fixed notation: "0.0001", "123.25".
std::string shortestFixed(double value);

namespace detail {
// The same from printf's correctly rounded digits: what builds without to_chars use.
std::string shortestByPrintf(double value, bool fixedOnly);
}  // namespace detail

}  // namespace numbers
