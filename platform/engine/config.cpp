// The settings of the build, held as the parsed JSON document and read by path.
#include "platform/config.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "platform/files.h"

namespace config {
namespace {

// Starts as an empty object, so reads before any load simply find nothing. A load replaces it
// whole; set edits it in place.
nlohmann::json document = nlohmann::json::object();

// One step of a path: a member name or an array index.
struct Step {
  std::string member;
  // When this is set the step is an array index and member is left empty; find and set both choose
  // by it.
  std::optional<std::size_t> index;
};

// "save.shifts[0]" -> member save, member shifts, index 0. An empty result means a malformed path.
std::vector<Step> parsePath(const std::string& path) {
  std::vector<Step> steps;
  std::size_t i = 0;
  while (i < path.size()) {
    if (path[i] == '[') {
      std::size_t close = path.find(']', i);
      // An unclosed or empty bracket spoils the whole path, not just this step.
      if (close == std::string::npos || close == i + 1) return {};
      std::size_t index = 0;
      for (std::size_t k = i + 1; k < close; ++k) {
        // The limit is tested before each digit is added, so the largest index that passes is
        // 1000009 and the product cannot overflow.
        if (path[k] < '0' || path[k] > '9' || index > 100000) return {};
        index = index * 10 + static_cast<std::size_t>(path[k] - '0');
      }
      steps.push_back({"", index});
      i = close + 1;
      if (i < path.size() && path[i] == '.') ++i;
    } else {
      std::size_t end = path.find_first_of(".[", i);
      if (end == std::string::npos) end = path.size();
      // Catches a leading dot or two in a row, as in "a..b". A single trailing dot is swallowed
      // below, so "a." reads as "a".
      if (end == i) return {};
      steps.push_back({path.substr(i, end - i), std::nullopt});
      i = end;
      if (i < path.size() && path[i] == '.') ++i;
    }
  }
  return steps;
}

// Null for a malformed path, a missing member, an index past the end or a step that doesn't suit
// the node's type. The pointer leads into document, so use it before the next load or set.
const nlohmann::json* find(const std::string& path) {
  auto steps = parsePath(path);
  if (steps.empty()) return nullptr;
  const nlohmann::json* node = &document;
  for (const auto& step : steps) {
    if (step.index) {
      if (!node->is_array() || *step.index >= node->size()) return nullptr;
      node = &(*node)[*step.index];
    } else {
      if (!node->is_object()) return nullptr;
      auto it = node->find(step.member);
      if (it == node->end()) return nullptr;
      node = &*it;
    }
  }
  return node;
}

// The document is replaced only after both checks, so a failed load leaves the earlier settings in
// force.
bool adopt(nlohmann::json parsed, std::string& error) {
  if (parsed.is_discarded()) {
    error = "not valid JSON";
    return false;
  }
  if (!parsed.is_object()) {
    error = "not a JSON object";
    return false;
  }
  document = std::move(parsed);
  return true;
}

}  // namespace

bool load(const std::string& path, std::string& error) {
  // A plain file only, read without blocking: a pipe at that name must not hold the start-up.
  std::string text;
  if (!files::fileSystem().readAll(path, text, error)) return false;
  // The false turns exceptions off: bad text comes back as a discarded value, which adopt reports
  // as an error.
  if (!adopt(nlohmann::json::parse(text, nullptr, false), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool loadText(const std::string& text, std::string& error) {
  return adopt(nlohmann::json::parse(text, nullptr, false), error);
}

// Booleans, nulls, arrays and objects give an empty Value, just like a path that isn't there.
Value get(const std::string& path) {
  const nlohmann::json* node = find(path);
  if (!node) return Value();
  if (node->is_string()) return Value(node->get<std::string>());
  if (node->is_number()) {
    double n = node->get<double>();
    return std::isfinite(n) ? Value(n) : Value();
  }
  return Value();
}

double number(const std::string& path, double fallback) {
  return get(path).number(fallback);
}

std::string text(const std::string& path, const std::string& fallback) {
  return get(path).textOr(fallback);
}

namespace {

// The host of "scheme://user@host:port/path?query" (or of "host/path"), lowercase and without
// the root's trailing dot.
std::string hostOf(const std::string& url) {
  std::size_t start = url.find("://");
  start = start == std::string::npos ? 0 : start + 3;
  // The end is cut first, so an '@' or ':' further along in the path or query is not mistaken for
  // part of the host.
  std::size_t end = url.find_first_of("/?#", start);
  std::string host = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
  if (std::size_t at = host.rfind('@'); at != std::string::npos) host = host.substr(at + 1);
  // Brackets mean an IPv6 address, whose own colons must not be cut at. Otherwise the port goes:
  // "HOST.:80/a" is by now "HOST.:80", then "HOST.", and ends as "host".
  if (std::size_t colon = host.rfind(':');
      colon != std::string::npos && host.find(']') == std::string::npos) {
    host = host.substr(0, colon);
  }
  for (char& c : host) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  while (!host.empty() && host.back() == '.') host.pop_back();
  return host;
}

}  // namespace

// Gives the setting back unchanged, or "" when its host is empty, holds a space or control
// character, or lies under the reserved "invalid" name.
std::string address(const std::string& path) {
  std::string url = text(path, "");
  std::string host = hostOf(url);
  const std::string reserved = ".invalid";
  bool blank = host.empty() || std::any_of(host.begin(), host.end(),
                                           [](char c) { return static_cast<unsigned char>(c) <= ' '; });
  if (blank || host == "invalid" ||
      (host.size() > reserved.size() &&
       host.compare(host.size() - reserved.size(), reserved.size(), reserved) == 0)) {
    return "";
  }
  return url;
}

// Builds whatever the path lacks: setting "a[2]" in an empty document makes "a" an array of null,
// null and the value. A node of the wrong type on the way is replaced and its content lost. A
// malformed path changes nothing.
void set(const std::string& path, const Value& value) {
  auto steps = parsePath(path);
  if (steps.empty()) return;
  nlohmann::json* node = &document;
  for (const auto& step : steps) {
    if (step.index) {
      if (!node->is_array()) *node = nlohmann::json::array();
      while (node->size() <= *step.index) node->push_back(nullptr);
      node = &(*node)[*step.index];
    } else {
      if (!node->is_object()) *node = nlohmann::json::object();
      node = &(*node)[step.member];
    }
  }
  // An empty Value stores null; the member stays, but get then reads it as empty.
  if (value.isText()) {
    *node = value.text();
  } else if (value.isNumber()) {
    *node = value.number();
  } else {
    *node = nullptr;
  }
}

}  // namespace config
