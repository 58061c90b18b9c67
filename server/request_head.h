#pragma once
// The raw head of a request (request line, header lines, empty line), checked strictly before
// Beast's parser sees it: the parser refuses most malformed heads by itself but quietly joins
// folded lines and skips nothing else, and a request that two servers could read differently
// must be refused outright.
#include <cstddef>
#include <string_view>

namespace board {

enum class HeadFault { None, BareLineFeed, FoldedLine, TooManyFields };

// Offset just past the empty line that ends the head, or npos while it has not all arrived.
std::size_t headEnd(std::string_view bytes);

// Empty lines a client may send between requests (after a body, say), to be skipped.
std::size_t leadingEmptyLines(std::string_view bytes);

// `head` runs up to and including the empty line.
HeadFault checkHead(std::string_view head, std::size_t maxFields);

}  // namespace board
