// The one place where an answer from the network becomes entries; it trusts nothing in it.
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/services/leaderboard_http.h"
#include "platform/services/leaderboard_rules.h"

namespace leaderboard {

bool parseListing(std::string_view body, std::vector<Entry>& out) {
  out.clear();
  if (body.size() > kMaxAnswerBytes) return false;
  nlohmann::json doc = nlohmann::json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return false;
  auto list = doc.find("entries");
  if (list == doc.end() || !list->is_array() || list->size() > rules::kMaxEntries) return false;

  std::vector<Entry> entries;
  entries.reserve(list->size());
  std::unordered_set<std::string_view> seen;
  for (const auto& item : *list) {
    if (!item.is_object()) return false;
    auto name = item.find("name");
    auto score = item.find("score");
    if (name == item.end() || !name->is_string() || score == item.end()) return false;
    const auto& text = name->get_ref<const std::string&>();
    if (!rules::validName(text)) return false;
    long long value = 0;
    if (score->is_number_unsigned()) {
      auto u = score->get<unsigned long long>();
      if (u > static_cast<unsigned long long>(rules::kMaxScore)) return false;
      value = static_cast<long long>(u);
    } else if (score->is_number_integer()) {
      value = score->get<long long>();
    } else {
      return false;
    }
    if (!rules::validScore(value)) return false;
    if (!entries.empty() && value > entries.back().score) return false;
    if (!seen.insert(text).second) return false;
    entries.push_back(Entry{text, value});
  }
  out = std::move(entries);
  return true;
}

}  // namespace leaderboard
