/*
 * Turns a parsed request head into a Plan, and handles the small texts around it: flat JSON
 * bodies, cross-origin lines, the choice of gzip. planRequest runs its checks in a fixed order and
 * returns at the first that fails, so later steps may rely on earlier ones, such as a length
 * within bounds. needKey and admit return an empty optional to mean go on. Both body readers rely
 * on readFlatObject, which settles the JSON's form before they judge the fields.
 */
#include "server/request_plan.h"

#include <climits>
#include <nlohmann/json.hpp>

#include "platform/services/leaderboard_rules.h"

namespace board {
namespace {

constexpr std::string_view kCodeHeader = "X-Board-Code";
constexpr std::string_view kKeyHeader = "X-Board-Key";
constexpr std::string_view kEntriesPath = "/v1/entries";
constexpr std::string_view kEntryPrefix = "/v1/entries/";
constexpr std::string_view kKeysPath = "/v1/keys";
constexpr std::string_view kBadName =
    "the name must be the game's: a title, QVQV and 13 lowercase hexadecimal digits, XXXX, a developer name";

// A Plan starts out as Kind::Refuse, so the kind needs no setting here. Every plan left at that
// kind must carry an answer, because the session dereferences it unchecked.
Plan refuse(http::status status, std::string_view why, Refusal reason = Refusal::Other) {
  Plan p;
  p.refusal = refusal(status, why);
  p.reason = reason;
  return p;
}

// A write carries the install's key once, in its own header, as 64 lowercase hex digits.
std::optional<Plan> needKey(const RequestHead& head, Plan& plan) {
  // A missing or repeated header becomes an empty text and is judged like any malformed key. The
  // plan is filled in only once the key has passed.
  std::string_view key = head.count(kKeyHeader) == 1 ? head[kKeyHeader] : std::string_view();
  if (!leaderboard::rules::validInstallKey(key)) {
    return refuse(http::status::bad_request, "send the install's key in X-Board-Key", Refusal::NoKey);
  }
  plan.key = std::string(key);
  return std::nullopt;
}

// Eighteen digits at most stay below 2^64, so the stoull that follows cannot overflow and throw.
// Signs and spaces, which stoull would accept, fail here.
bool allDigits(std::string_view s) {
  if (s.empty() || s.size() > 18) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Folds ASCII letters only and ignores the locale: 'A' is 65, and 65 + 32 is 97, 'a'. Other bytes
// must match exactly.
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
    Plan p = refuse(http::status::unauthorized, "missing or unknown access code", Refusal::Code);
    p.refusal->set(http::field::www_authenticate, "Board-Code");
    return p;
  }
  // Reached only with a known code, so an unknown one gets 401 and a known one that lacks the
  // right to write gets 403.
  if (needed == Access::Write && given != Access::Write) {
    return refuse(http::status::forbidden, "this code may only read", Refusal::ReadOnly);
  }
  return std::nullopt;
}

}  // namespace

Plan planRequest(Service& service, const RequestHead& head, const std::string& peer) {
  bool fromPage = head.count(http::field::origin) > 0;
  // A request without an Origin passes. One with two Origin lines is refused even if both are on
  // the list.
  if (fromPage &&
      (head.count(http::field::origin) != 1 || !service.origins.allows(head[http::field::origin]))) {
    return refuse(http::status::forbidden, "origin not allowed", Refusal::Origin);
  }
  // A request refused for its origin has returned by now and is not put to the limiter; one
  // refused further down has been.
  if (!service.rate.allow(peer)) {
    Plan p = refuse(http::status::too_many_requests, "too many requests", Refusal::Rate);
    p.refusal->set(http::field::retry_after, "1");
    return p;
  }
  // One Host, always, on HTTP/1.1: a request that names none or two could be routed two ways.
  if (head.count(http::field::host) > 1 || (head.version() >= 11 && head.count(http::field::host) == 0)) {
    return refuse(http::status::bad_request, "bad request", Refusal::Framing);
  }
  // The session finds the end of a body by Content-Length alone, so no other way of marking it may
  // get past this point.
  if (head.count(http::field::transfer_encoding) > 0) {
    return refuse(http::status::length_required, "send the body with a Content-Length, not chunked",
                  Refusal::Framing);
  }
  if (head.count(http::field::content_encoding) > 0 &&
      (head.count(http::field::content_encoding) != 1 || head[http::field::content_encoding] != "identity")) {
    return refuse(http::status::unsupported_media_type, "compressed bodies are not accepted",
                  Refusal::Framing);
  }
  if (head.count(http::field::range) > 0)
    return refuse(http::status::range_not_satisfiable, "ranges are not served", Refusal::Framing);
  std::size_t length = 0;
  // Kept apart from the length, because "Content-Length: 0" and no such line both leave length at
  // 0, yet a POST needs the line.
  bool hasLength = head.count(http::field::content_length) > 0;
  if (hasLength) {
    std::string_view text = head[http::field::content_length];
    if (head.count(http::field::content_length) != 1 || !allDigits(text)) {
      return refuse(http::status::bad_request, "bad Content-Length", Refusal::Framing);
    }
    length = std::stoull(std::string(text));
    if (length > service.options.maxBody) {
      return refuse(http::status::payload_too_large, "request too large", Refusal::TooLarge);
    }
  }

  std::string_view target = head.target();
  // Without a '?', find gives npos and substr takes the whole target. "/v1/entries?x=1" is routed
  // as "/v1/entries".
  std::string_view path = target.substr(0, target.find('?'));
  bool known = path == kEntriesPath || path.starts_with(kEntryPrefix) || path == kKeysPath;
  http::verb method = head.method();
  // No access code is asked for, since a browser sends a preflight without the page's custom
  // headers. OPTIONS without an Origin falls through to 405.
  if (known && method == http::verb::options && fromPage) {
    if (length > 0) return refuse(http::status::bad_request, "this request takes no body", Refusal::Framing);
    Plan p;
    p.kind = Plan::Kind::Preflight;
    p.route = Route::Preflight;
    return p;
  }
  if ((path == kEntriesPath || path == kKeysPath) && method == http::verb::post) {
    bool adding = path == kEntriesPath;
    if (!hasLength) {
      return refuse(http::status::length_required, "send the body with a Content-Length", Refusal::Framing);
    }
    // Checked before the body is read, and before 100 Continue invites it.
    if (auto refused = admit(service, head, Access::Write)) return std::move(*refused);
    Plan p;
    if (auto refused = needKey(head, p)) return std::move(*refused);
    p.kind = adding ? Plan::Kind::Add : Plan::Kind::Register;
    p.route = adding ? Route::Add : Route::Register;
    p.bodyLength = length;
    // A missing Expect reads as an empty text and does not match. With a length of 0 there is
    // nothing to invite.
    p.sendContinue = length > 0 && iequals(head[http::field::expect], "100-continue");
    return p;
  }
  // Nothing else takes a body; one that came anyway would be read as the next request.
  if (length > 0) return refuse(http::status::bad_request, "this request takes no body", Refusal::Framing);
  if (path == kEntriesPath && method == http::verb::get) {
    if (auto refused = admit(service, head, Access::Read)) return std::move(*refused);
    Plan p;
    p.kind = Plan::Kind::List;
    p.route = Route::List;
    return p;
  }
  if (path.starts_with(kEntryPrefix) && method == http::verb::delete_) {
    if (auto refused = admit(service, head, Access::Write)) return std::move(*refused);
    // The name is taken from the path as sent, with no percent-decoding, and the rule for names
    // judges those bytes. The code was checked first, so a caller without one gets 401 whatever
    // the name.
    std::string name(path.substr(kEntryPrefix.size()));
    if (!leaderboard::rules::gameName(name))
      return refuse(http::status::bad_request, kBadName, Refusal::BadEntry);
    Plan p;
    if (auto refused = needKey(head, p)) return std::move(*refused);
    p.kind = Plan::Kind::Remove;
    p.route = Route::Delete;
    p.name = std::move(name);
    return p;
  }
  // The path exists but not with this method. No code is asked for: DELETE on "/v1/entries" gets
  // 405 with "GET, POST" in Allow, and an unknown path gets 404 below.
  if (known) {
    Plan p = refuse(http::status::method_not_allowed, "method not allowed");
    p.refusal->set(http::field::allow, path == kEntriesPath ? "GET, POST"
                                       : path == kKeysPath  ? "POST"
                                                            : "DELETE");
    return p;
  }
  return refuse(http::status::not_found, "not found");
}

namespace {

// Stops at the first thing a flat object may not hold.
class FlatReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::map<std::string, FlatValue> fields;

  // Null, booleans and fractions are stored as Kind::Other, so the object still reads and the
  // check of that field refuses it.
  bool null() override { return value({}); }
  bool boolean(bool) override { return value({}); }
  bool number_integer(number_integer_t v) override { return value({FlatValue::Kind::Whole, "", v, false}); }
  bool number_unsigned(number_unsigned_t v) override {
    // The library hands over non-negative integers as unsigned. 9223372036854775808 is one past
    // LLONG_MAX and would not survive the cast, so it is only marked as beyond.
    if (v > static_cast<number_unsigned_t>(LLONG_MAX)) return value({FlatValue::Kind::Whole, "", 0, true});
    return value({FlatValue::Kind::Whole, "", static_cast<long long>(v), false});
  }
  bool number_float(number_float_t, const string_t&) override { return value({}); }
  bool string(string_t& s) override { return value({FlatValue::Kind::Text, s, 0, false}); }
  bool binary(binary_t&) override { return false; }
  // The outer object finds 0 and goes on; a nested one finds 1 and stops the parse.
  bool start_object(std::size_t) override { return depth_++ == 0; }
  bool key(string_t& k) override {
    key_ = k;
    return fields.count(k) == 0;  // a key given twice: which one counts is a matter of taste
  }
  bool end_object() override {
    --depth_;
    return true;
  }
  bool start_array(std::size_t) override { return false; }
  bool end_array() override { return false; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  bool value(FlatValue v) {
    // A bare value such as 5 as the whole body arrives at depth 0 and is refused.
    if (depth_ != 1) return false;
    fields.emplace(key_, std::move(v));
    return true;
  }
  int depth_ = 0;
  std::string key_;
};

}  // namespace

std::optional<std::map<std::string, FlatValue>> readFlatObject(std::string_view body) {
  // JSON's parser takes a NUL for the end of its input and skips a byte-order mark: neither is
  // part of a body the board reads.
  for (char c : body) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u > 0x7e) return std::nullopt;
  }
  FlatReader reader;
  // The last argument makes the parse strict: anything but white space after the object is an
  // error.
  if (!nlohmann::json::sax_parse(body, &reader, nlohmann::json::input_format_t::json, true))
    return std::nullopt;
  return std::move(reader.fields);
}

std::variant<Entry, Answer> readEntry(std::string_view text) {
  auto fields = readFlatObject(text);
  if (!fields) {
    return refusal(http::status::bad_request, "the body must be one flat JSON object, each field once");
  }
  for (const auto& [key, value] : *fields) {
    if (key != "name" && key != "score") {
      // dump puts the client's key in quotes and escapes control characters; the replace mode
      // keeps it from throwing on invalid UTF-8.
      return refusal(http::status::bad_request,
                     "unexpected field " +
                         nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }
  }
  auto name = fields->find("name");
  if (name == fields->end() || name->second.kind != FlatValue::Kind::Text ||
      !leaderboard::rules::gameName(name->second.text)) {
    return refusal(http::status::bad_request, kBadName);
  }
  auto score = fields->find("score");
  // beyond has to be tested as well, because such a number has whole at 0 and would otherwise be
  // taken for a score of 0.
  if (score == fields->end() || score->second.kind != FlatValue::Kind::Whole || score->second.beyond ||
      !leaderboard::rules::validScore(score->second.whole)) {
    return refusal(http::status::bad_request, "the score must be a whole number from 0 to " +
                                                  std::to_string(leaderboard::rules::kMaxScore));
  }
  return Entry{name->second.text, score->second.whole};
}

std::optional<Proof> readProof(std::string_view text) {
  // An empty body and "{}" both give an empty Proof. A field left out stays empty too; whether the
  // proof is good enough is decided by the caller.
  if (text.empty()) return Proof{};
  auto fields = readFlatObject(text);
  if (!fields) return std::nullopt;
  Proof proof;
  for (const auto& [key, value] : *fields) {
    if ((key != "challenge" && key != "nonce") || value.kind != FlatValue::Kind::Text ||
        value.text.size() > 64)
      return std::nullopt;
    (key == "challenge" ? proof.challenge : proof.nonce) = value.text;
  }
  return proof;
}

std::string originLines(std::string_view origin) {
  if (origin.empty()) return {};
  // Each line ends in CRLF, so the caller can append more lines and then close the head with an
  // empty one.
  return "Access-Control-Allow-Origin: " + std::string(origin) + "\r\nVary: Origin\r\n";
}

void allowOrigin(Answer& answer, std::string_view origin) {
  // An answer that already names an allowed origin is left alone, so a second call adds nothing.
  // Vary is inserted, not set, to keep a Vary line that is already there.
  if (origin.empty() || answer.count(http::field::access_control_allow_origin) > 0) return;
  answer.set(http::field::access_control_allow_origin, origin);
  answer.insert(http::field::vary, "Origin");
}

Answer preflightAnswer(std::string_view origin) {
  Answer a{http::status::no_content, 11};
  a.set(http::field::access_control_allow_methods, "GET, POST, DELETE");
  a.set(http::field::access_control_allow_headers, "X-Board-Code, X-Board-Key, Content-Type");
  a.set(http::field::access_control_max_age, "600");
  a.set(http::field::cache_control, "no-store");
  allowOrigin(a, origin);
  return a;
}

// Takes the list item by item, and the first gzip or x-gzip decides. For "br, gzip;q=0", br is
// passed over, then gzip's parameters "q=0" refuse it and the result is false.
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
