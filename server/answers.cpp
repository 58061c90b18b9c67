#include "server/answers.h"

#include <nlohmann/json.hpp>
#include <sstream>

namespace board {
namespace {

// Listings may be kept by a client and asked for again with their ETag; nothing else may be kept.
constexpr const char* kListingCache = "no-cache";
constexpr const char* kNoStore = "no-store";

template <class Message>
void listingFields(Message& m, const std::string& etag, bool gzipped) {
  m.set(http::field::content_type, "application/json");
  m.set(http::field::cache_control, kListingCache);
  m.set(http::field::etag, etag);
  m.set(http::field::vary, "Accept-Encoding");
  if (gzipped) m.set(http::field::content_encoding, "gzip");
}

}  // namespace

Answer jsonAnswer(http::status status, std::string body) {
  Answer a{status, 11};
  a.set(http::field::content_type, "application/json");
  a.set(http::field::cache_control, kNoStore);
  a.body() = std::move(body);
  a.prepare_payload();
  return a;
}

Answer refusal(http::status status, std::string_view why) {
  Answer a = jsonAnswer(status, nlohmann::json{{"error", why}}.dump());
  a.keep_alive(false);
  return a;
}

Answer notModified(const std::string& etag, bool gzipped) {
  Answer a{http::status::not_modified, 11};
  listingFields(a, etag, gzipped);
  a.erase(http::field::content_type);
  a.erase(http::field::content_encoding);
  return a;
}

std::string listingHead(std::size_t length, const std::string& etag, bool gzipped) {
  http::response<http::empty_body> m{http::status::ok, 11};
  listingFields(m, etag, gzipped);
  m.content_length(length);
  std::ostringstream out;
  out << m.base();
  std::string head = out.str();
  // Beast ends the head with its empty line; the caller writes that after its own lines.
  if (head.ends_with("\r\n\r\n")) head.resize(head.size() - 2);
  return head;
}

}  // namespace board
