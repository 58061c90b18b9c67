#include "server/request_plan.h"

#include <nlohmann/json.hpp>

#include "platform/services/leaderboard_rules.h"

namespace board {
namespace {

constexpr std::string_view kCodeHeader = "X-Board-Code";
constexpr std::string_view kEntriesPath = "/v1/entries";
constexpr std::string_view kEntryPrefix = "/v1/entries/";
constexpr std::string_view kBadName = "the name must be 1 to 64 letters, digits or '+'";

Plan refuse(http::status status, std::string_view why) {
  Plan p;
  p.refusal = refusal(status, why);
  return p;
}

bool allDigits(std::string_view s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The code is compared exactly as it came: never decoded, trimmed only of the white space
// around a header value that HTTP itself strips. A second code line makes the request unclear.
std::optional<Plan> admit(Service& service, const RequestHead& head, Access needed) {
  Access given = head.count(kCodeHeader) == 1 ? service.codes.check(head[kCodeHeader]) : Access::None;
  if (given == Access::None) {
    Plan p = refuse(http::status::unauthorized, "missing or unknown access code");
    p.refusal->set(http::field::www_authenticate, "Board-Code");
    return p;
  }
  if (needed == Access::Write && given != Access::Write) {
    return refuse(http::status::forbidden, "this code may only read");
  }
  return std::nullopt;
}

}  // namespace

Plan planRequest(Service& service, const RequestHead& head, const std::string& peer) {
  bool fromPage = head.count(http::field::origin) > 0;
  if (fromPage &&
      (head.count(http::field::origin) != 1 || !service.origins.allows(head[http::field::origin]))) {
    return refuse(http::status::forbidden, "origin not allowed");
  }
  if (!service.rate.allow(peer)) {
    Plan p = refuse(http::status::too_many_requests, "too many requests");
    p.refusal->set(http::field::retry_after, "1");
    return p;
  }
  // One Host, always, on HTTP/1.1: a request that names none or two could be routed two ways.
  if (head.count(http::field::host) > 1 || (head.version() >= 11 && head.count(http::field::host) == 0)) {
    return refuse(http::status::bad_request, "bad request");
  }
  if (head.count(http::field::transfer_encoding) > 0) {
    return refuse(http::status::length_required, "send the body with a Content-Length, not chunked");
  }
  if (head.count(http::field::content_encoding) > 0 &&
      (head.count(http::field::content_encoding) != 1 || head[http::field::content_encoding] != "identity")) {
    return refuse(http::status::unsupported_media_type, "compressed bodies are not accepted");
  }
  if (head.count(http::field::range) > 0)
    return refuse(http::status::range_not_satisfiable, "ranges are not served");
  std::size_t length = 0;
  bool hasLength = head.count(http::field::content_length) > 0;
  if (hasLength) {
    std::string_view text = head[http::field::content_length];
    if (head.count(http::field::content_length) != 1 || !allDigits(text)) {
      return refuse(http::status::bad_request, "bad Content-Length");
    }
    length = std::stoull(std::string(text));
    if (length > service.options.maxBody) return refuse(http::status::payload_too_large, "request too large");
  }

  std::string_view target = head.target();
  std::string_view path = target.substr(0, target.find('?'));
  bool known = path == kEntriesPath || path.starts_with(kEntryPrefix);
  http::verb method = head.method();
  if (known && method == http::verb::options && fromPage) {
    if (length > 0) return refuse(http::status::bad_request, "this request takes no body");
    Plan p;
    p.kind = Plan::Kind::Preflight;
    return p;
  }
  if (path == kEntriesPath && method == http::verb::post) {
    if (!hasLength) return refuse(http::status::length_required, "send the body with a Content-Length");
    // Checked before the body is read, and before 100 Continue invites it.
    if (auto refused = admit(service, head, Access::Write)) return std::move(*refused);
    Plan p;
    p.kind = Plan::Kind::Add;
    p.bodyLength = length;
    p.sendContinue = length > 0 && iequals(head[http::field::expect], "100-continue");
    return p;
  }
  // Nothing else takes a body; one that came anyway would be read as the next request.
  if (length > 0) return refuse(http::status::bad_request, "this request takes no body");
  if (path == kEntriesPath && method == http::verb::get) {
    if (auto refused = admit(service, head, Access::Read)) return std::move(*refused);
    Plan p;
    p.kind = Plan::Kind::List;
    return p;
  }
  if (path.starts_with(kEntryPrefix) && method == http::verb::delete_) {
    if (auto refused = admit(service, head, Access::Write)) return std::move(*refused);
    std::string name(path.substr(kEntryPrefix.size()));
    if (!leaderboard::rules::validName(name)) return refuse(http::status::bad_request, kBadName);
    Plan p;
    p.kind = Plan::Kind::Remove;
    p.name = std::move(name);
    return p;
  }
  if (known) {
    Plan p = refuse(http::status::method_not_allowed, "method not allowed");
    p.refusal->set(http::field::allow, path == kEntriesPath ? "GET, POST" : "DELETE");
    return p;
  }
  return refuse(http::status::not_found, "not found");
}

std::variant<Entry, Answer> readEntry(std::string_view text) {
  auto body = nlohmann::json::parse(text, nullptr, false);
  if (body.is_discarded() || !body.is_object()) {
    return refusal(http::status::bad_request, "the body must be a JSON object");
  }
  for (const auto& [key, value] : body.items()) {
    if (key != "name" && key != "score") {
      return refusal(http::status::bad_request,
                     "unexpected field " +
                         nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
  }
  auto name = body.find("name");
  if (name == body.end() || !name->is_string() ||
      !leaderboard::rules::validName(name->get_ref<const std::string&>())) {
    return refusal(http::status::bad_request, kBadName);
  }
  auto score = body.find("score");
  bool whole = score != body.end() && (score->is_number_integer() || score->is_number_unsigned());
  if (!whole ||
      (score->is_number_unsigned() &&
       score->get<unsigned long long>() > static_cast<unsigned long long>(leaderboard::rules::kMaxScore)) ||
      !leaderboard::rules::validScore(score->get<long long>())) {
    return refusal(http::status::bad_request, "the score must be a whole number from 0 to " +
                                                  std::to_string(leaderboard::rules::kMaxScore));
  }
  return Entry{name->get<std::string>(), score->get<long long>()};
}

std::string originLines(std::string_view origin) {
  if (origin.empty()) return {};
  return "Access-Control-Allow-Origin: " + std::string(origin) + "\r\nVary: Origin\r\n";
}

void allowOrigin(Answer& answer, std::string_view origin) {
  if (origin.empty() || answer.count(http::field::access_control_allow_origin) > 0) return;
  answer.set(http::field::access_control_allow_origin, origin);
  answer.insert(http::field::vary, "Origin");
}

Answer preflightAnswer(std::string_view origin) {
  Answer a{http::status::no_content, 11};
  a.set(http::field::access_control_allow_methods, "GET, POST, DELETE");
  a.set(http::field::access_control_allow_headers, "X-Board-Code, Content-Type");
  a.set(http::field::access_control_max_age, "600");
  a.set(http::field::cache_control, "no-store");
  allowOrigin(a, origin);
  return a;
}

bool acceptsGzip(std::string_view value) {
  while (!value.empty()) {
    auto comma = value.find(',');
    std::string_view item = value.substr(0, comma);
    value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
    auto semi = item.find(';');
    std::string_view coding = item.substr(0, semi);
    std::string_view params = semi == std::string_view::npos ? std::string_view() : item.substr(semi + 1);
    while (!coding.empty() && (coding.front() == ' ' || coding.front() == '\t')) coding.remove_prefix(1);
    while (!coding.empty() && (coding.back() == ' ' || coding.back() == '\t')) coding.remove_suffix(1);
    if (!iequals(coding, "gzip") && !iequals(coding, "x-gzip")) continue;
    std::string p;
    for (char c : params) {
      if (c != ' ' && c != '\t') p += c;
    }
    // q=0, q=0.0, q=0.000: the client refuses gzip.
    bool refused = p.starts_with("q=0") && p.find_first_not_of("0.", 2) == std::string::npos;
    return !refused;
  }
  return false;
}

}  // namespace board
