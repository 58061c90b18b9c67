// One request to the board over libcurl. Everything the board sends is bounded before it is
// kept: the head by count and size (curl itself refuses a single line past 100 KB before it
// reaches us), the body by kMaxAnswerBytes, the whole exchange by its time-outs.
#include "platform/services/leaderboard_http_exchange.h"

#include <curl/curl.h>
#include <openssl/ssl.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <string_view>

#include "platform/services/leaderboard_http.h"

namespace leaderboard::http {
namespace {

// What the callbacks learn while the answer comes in.
struct Reading {
  const Request* request = nullptr;
  std::string body;
  std::size_t headerBytes = 0;
  std::size_t headerCount = 0;
  bool headersTooLarge = false;
  bool bodyTooLarge = false;
  bool encoded = false;
  bool badCaFile = false;
};

bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Returning anything but the size handed in makes curl stop the transfer at once.
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto& r = *static_cast<Reading*>(user);
  const std::size_t n = size * count;
  r.headerBytes += n;
  ++r.headerCount;
  if (r.headerBytes > kMaxHeaderBytes || r.headerCount > kMaxHeaderCount) {
    r.headersTooLarge = true;
    return 0;
  }
  // A compressed answer could inflate without bound; it is neither asked for nor unpacked.
  std::string_view line(data, n);
  auto colon = line.find(':');
  if (colon != std::string_view::npos && sameLetters(line.substr(0, colon), "Content-Encoding")) {
    std::string_view value = trimmed(line.substr(colon + 1));
    if (!value.empty() && !sameLetters(value, "identity")) {
      r.encoded = true;
      return 0;
    }
  }
  return n;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto& r = *static_cast<Reading*>(user);
  const std::size_t n = size * count;
  if (r.body.size() + n > kMaxAnswerBytes) {
    r.bodyTooLarge = true;
    return 0;
  }
  r.body.append(data, n);
  return n;
}

// Runs once curl has set up the TLS context with the system's authorities.
CURLcode onTlsContext(CURL*, void* context, void* user) {
  auto& r = *static_cast<Reading*>(user);
  auto* ctx = static_cast<SSL_CTX*>(context);
  if (SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION) != 1) return CURLE_SSL_CONNECT_ERROR;
  const std::string& ca = r.request->caFile;
  if (!ca.empty() && SSL_CTX_load_verify_locations(ctx, ca.c_str(), nullptr) != 1) {
    r.badCaFile = true;
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

struct CurlDeleter {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
  void operator()(curl_slist* l) const { curl_slist_free_all(l); }
};

std::string reasonFor(CURLcode rc, CURL* curl) {
  switch (rc) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      return "no connection";
    case CURLE_OPERATION_TIMEDOUT: {
      curl_off_t connected = 0;
      curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
      return connected > 0 ? "timed out" : "no connection";
    }
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_USE_SSL_FAILED:
      return "secure connection refused";
    case CURLE_FILESIZE_EXCEEDED:
      return "answer too large";
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return "no answer";
    default:
      return "unreadable answer";
  }
}

}  // namespace

Answer exchange(const Request& request) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  Answer answer;
  std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
  if (!curl) {
    answer.reason = "no connection";
    return answer;
  }
  std::unique_ptr<curl_slist, CurlDeleter> headers;
  auto header = [&](const std::string& line) {
    curl_slist* grown = curl_slist_append(headers.get(), line.c_str());
    if (grown) {
      (void)headers.release();
      headers.reset(grown);
    }
    return grown != nullptr;
  };
  // "Name;" is how curl is told to send a header with an empty value.
  bool built = header(request.code.empty() ? "X-Board-Code;" : "X-Board-Code: " + request.code) &&
               header("Accept: application/json") && header("Accept-Encoding: identity") &&
               header("Expect:") && (request.body.empty() || header("Content-Type: application/json")) &&
               (request.key.empty() || header("X-Board-Key: " + request.key));

  Reading reading;
  reading.request = &request;
  CURL* c = curl.get();
  const char* protocol = request.tls ? "https" : "http";
  // Every option below is part of what makes the client safe; if one cannot be set, no request.
  bool set = built;
  auto opt = [&set](CURLcode rc) { set = set && rc == CURLE_OK; };
  opt(curl_easy_setopt(c, CURLOPT_URL, request.url.c_str()));
  opt(curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, protocol));
  opt(curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, protocol));
  opt(curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 0L));
  opt(curl_easy_setopt(c, CURLOPT_MAXREDIRS, 0L));
  // The board is reached directly: a proxy named in the environment is not the player's choice
  // on a phone, and it would see the plain requests to a local board.
  opt(curl_easy_setopt(c, CURLOPT_PROXY, ""));
  opt(curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L));
  opt(curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectTimeout.count())));
  opt(curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalTimeout.count())));
  opt(curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L));
  opt(curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.stallTimeout.count())));
  opt(curl_easy_setopt(c, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1)));
  opt(curl_easy_setopt(c, CURLOPT_FORBID_REUSE, 1L));
  opt(curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(kMaxAnswerBytes)));
  opt(curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get()));
  opt(curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &onHeader));
  opt(curl_easy_setopt(c, CURLOPT_HEADERDATA, &reading));
  opt(curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &onBody));
  opt(curl_easy_setopt(c, CURLOPT_WRITEDATA, &reading));
  if (request.tls) {
    opt(curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L));
    opt(curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L));
    opt(curl_easy_setopt(c, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2)));
    opt(curl_easy_setopt(c, CURLOPT_SSL_CTX_FUNCTION, &onTlsContext));
    opt(curl_easy_setopt(c, CURLOPT_SSL_CTX_DATA, &reading));
  }
  if (request.method == "POST") {
    opt(curl_easy_setopt(c, CURLOPT_POST, 1L));
    opt(curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size())));
    opt(curl_easy_setopt(c, CURLOPT_POSTFIELDS, request.body.c_str()));
  } else if (request.method == "DELETE") {
    opt(curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, "DELETE"));
  } else {
    opt(curl_easy_setopt(c, CURLOPT_HTTPGET, 1L));
  }
  if (!set) {
    answer.reason = "secure connection unavailable";
    return answer;
  }

  CURLcode rc = curl_easy_perform(c);
  if (reading.headersTooLarge) {
    answer.reason = "answer headers too large";
  } else if (reading.bodyTooLarge) {
    answer.reason = "answer too large";
  } else if (reading.encoded) {
    answer.reason = "unreadable answer";
  } else if (reading.badCaFile) {
    answer.reason = "cannot read the certificate authority file";
  } else if (rc != CURLE_OK) {
    answer.reason = reasonFor(rc, c);
  } else {
    answer.reached = true;
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &answer.status);
    if (answer.status < 200 || answer.status > 299)
      answer.reason = "refused: HTTP " + std::to_string(answer.status);
    answer.body = std::move(reading.body);
  }
  return answer;
}

}  // namespace leaderboard::http
