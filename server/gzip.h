#pragma once
// One whole body compressed as a gzip stream, for clients that send Accept-Encoding: gzip.
#include <string>
#include <string_view>

namespace board {

// Throws std::runtime_error when zlib cannot (out of memory).
std::string gzip(std::string_view data);

}  // namespace board
