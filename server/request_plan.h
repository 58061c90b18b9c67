#pragma once
// What the board does with a request once its head is in and before any of its body is read:
// every refusal that needs no body is decided here, in the order the board promises (a foreign
// web page first, then the rate limit, then framing, then the path and the access code).
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "server/answers.h"
#include "server/service.h"

namespace board {

struct Plan {
  enum class Kind { Refuse, List, Add, Remove, Register, Preflight };
  Kind kind = Kind::Refuse;
  Route route = Route::Other;
  std::optional<Answer> refusal;    // for Refuse
  Refusal reason = Refusal::Other;  // for Refuse
  std::string name;                 // for Remove
  std::string key;                  // for Add, Remove and Register: the install's key
  std::size_t bodyLength = 0;       // for Add and Register
  bool sendContinue = false;        // for Add and Register: the client waits for 100 Continue
};

Plan planRequest(Service& service, const RequestHead& head, const std::string& peer);

// One flat JSON object of texts and whole numbers, read strictly: nothing but printable ASCII and
// JSON's white space (no NUL, no byte-order mark), no key twice, nothing nested, nothing after
// it. Empty for anything else.
struct FlatValue {
  enum class Kind { Text, Whole, Other } kind = Kind::Other;
  std::string text;
  long long whole = 0;
  bool beyond = false;  // a whole number past what a long long holds
};
std::optional<std::map<std::string, FlatValue>> readFlatObject(std::string_view body);

// The checked body of an add: the entry, or its refusal.
std::variant<Entry, Answer> readEntry(std::string_view body);

// The proof of work in the body of a key's registration (both empty when it has none), or
// nothing when the body is not such an object.
struct Proof {
  std::string challenge, nonce;
};
std::optional<Proof> readProof(std::string_view body);

// Origin lines for an answer to a web page the board allows; empty without an Origin.
void allowOrigin(Answer& answer, std::string_view origin);
std::string originLines(std::string_view origin);
Answer preflightAnswer(std::string_view origin);

// True when an Accept-Encoding value takes gzip (and does not refuse it with q=0).
bool acceptsGzip(std::string_view acceptEncoding);

}  // namespace board
