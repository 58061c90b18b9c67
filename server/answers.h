#pragma once
// The answers the board gives, as Beast messages: JSON with Cache-Control: no-store, refusals as
// {"error":"why"} that end the connection, and the heads of ready-made listing answers.
#include <boost/beast/http.hpp>
#include <string>
#include <string_view>

namespace board {

namespace http = boost::beast::http;
using Answer = http::response<http::string_body>;
using RequestHead = http::request_header<>;

Answer jsonAnswer(http::status status, std::string body);
// Every refusal ends its connection: whatever followed the refused request is never read.
Answer refusal(http::status status, std::string_view why);
Answer notModified(const std::string& etag, bool gzipped);
// The lines of a 200 listing answer up to, not including, the empty line before the body, so
// that a caller may add lines of its own.
std::string listingHead(std::size_t length, const std::string& etag, bool gzipped);

inline constexpr std::string_view kContinueAnswer = "HTTP/1.1 100 Continue\r\n\r\n";

}  // namespace board
