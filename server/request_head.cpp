/*
 * Finds where a request's head ends and scans its lines for forms that must be refused; the scan
 * takes part of a head too, so a bad line can be refused before the rest arrives.
 */
#include "server/request_head.h"

namespace board {

std::size_t headEnd(std::string_view bytes) {
  auto at = bytes.find("\r\n\r\n");
  return at == std::string_view::npos ? std::string_view::npos : at + 4;
}

std::size_t leadingEmptyLines(std::string_view bytes) {
  std::size_t n = 0;
  while (bytes.substr(n).starts_with("\r\n")) n += 2;
  return n;
}

HeadFault checkHead(std::string_view head, std::size_t maxFields) {
  std::size_t fields = 0;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (head[i] != '\n') continue;
    if (i == 0 || head[i - 1] != '\r') return HeadFault::BareLineFeed;
    std::size_t next = i + 1;
    // With nothing after the line feed yet, the next line cannot be judged.
    if (next >= head.size() || head.substr(next) == "\r\n") break;
    // A line that starts with white space continues the one before (obsolete folding).
    if (head[next] == ' ' || head[next] == '\t') return HeadFault::FoldedLine;
    if (++fields > maxFields) return HeadFault::TooManyFields;
  }
  return HeadFault::None;
}

}  // namespace board
