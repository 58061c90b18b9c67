#pragma once
// What the board does with a request once its head is in and before any of its body is read:
// every refusal that needs no body is decided here, in the order the board promises (a foreign
// web page first, then the rate limit, then framing, then the path and the access code).
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/answers.h"
#include "server/service.h"

namespace board {

struct Plan {
  enum class Kind { Refuse, List, Add, Remove, Preflight };
  Kind kind = Kind::Refuse;
  std::optional<Answer> refusal;  // for Refuse
  std::string name;               // for Remove
  std::size_t bodyLength = 0;     // for Add
  bool sendContinue = false;      // for Add: the client waits for 100 Continue
};

Plan planRequest(Service& service, const RequestHead& head, const std::string& peer);

// The checked body of an add: the entry, or its refusal.
std::variant<Entry, Answer> readEntry(std::string_view body);

// Origin lines for an answer to a web page the board allows; empty without an Origin.
void allowOrigin(Answer& answer, std::string_view origin);
std::string originLines(std::string_view origin);
Answer preflightAnswer(std::string_view origin);

// True when an Accept-Encoding value takes gzip (and does not refuse it with q=0).
bool acceptsGzip(std::string_view acceptEncoding);

}  // namespace board
