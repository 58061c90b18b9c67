// The one place where an answer from the network becomes entries; it trusts nothing in it. The
// answer is read as it streams past and dropped at the first thing an exact listing would not
// hold (another field, a nesting, a name twice), so a hostile one costs no more than its bytes.
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "platform/services/leaderboard_http.h"
#include "platform/services/leaderboard_rules.h"

namespace leaderboard {
namespace {

// {"entries":[{"name":"...","score":N}, ...]} and nothing else: each object's fields once each.
class ListingReader : public nlohmann::json_sax<nlohmann::json> {
 public:
  std::vector<Entry> entries;

  bool null() override { return false; }
  bool boolean(bool) override { return false; }
  bool number_integer(number_integer_t v) override { return v >= 0 && score(static_cast<long long>(v)); }
  bool number_unsigned(number_unsigned_t v) override {
    return v <= static_cast<number_unsigned_t>(rules::kMaxScore) && score(static_cast<long long>(v));
  }
  bool number_float(number_float_t, const string_t&) override { return false; }
  bool binary(binary_t&) override { return false; }
  bool string(string_t& s) override {
    if (place_ != Place::Entry || field_ != Field::Name || haveName_ || !rules::validName(s)) return false;
    name_ = std::move(s);
    haveName_ = true;
    return true;
  }
  bool start_object(std::size_t) override {
    if (place_ == Place::Outside && !seenTop_) {
      place_ = Place::Top;
      seenTop_ = true;
      return true;
    }
    if (place_ != Place::List || entries.size() >= rules::kMaxEntries) return false;
    place_ = Place::Entry;
    haveName_ = haveScore_ = false;
    return true;
  }
  bool key(string_t& k) override {
    if (place_ == Place::Top) return k == "entries" && !seenList_;
    if (place_ != Place::Entry) return false;
    if (k == "name" && !haveName_) {
      field_ = Field::Name;
    } else if (k == "score" && !haveScore_) {
      field_ = Field::Score;
    } else {
      return false;
    }
    return true;
  }
  bool end_object() override {
    if (place_ == Place::Top) {
      place_ = Place::Outside;
      return seenList_;
    }
    if (place_ != Place::Entry || !haveName_ || !haveScore_) return false;
    if (!entries.empty() && score_ > entries.back().score) return false;  // best first
    if (!seen_.insert(name_).second) return false;                        // each name once
    entries.push_back(Entry{std::move(name_), score_});
    place_ = Place::List;
    return true;
  }
  bool start_array(std::size_t) override {
    if (place_ != Place::Top || seenList_) return false;
    place_ = Place::List;
    seenList_ = true;
    return true;
  }
  bool end_array() override {
    if (place_ != Place::List) return false;
    place_ = Place::Top;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  enum class Place { Outside, Top, List, Entry };
  enum class Field { Name, Score };
  bool score(long long v) {
    if (place_ != Place::Entry || field_ != Field::Score || haveScore_ || !rules::validScore(v)) return false;
    score_ = v;
    haveScore_ = true;
    return true;
  }
  Place place_ = Place::Outside;
  Field field_ = Field::Name;
  bool seenTop_ = false, seenList_ = false, haveName_ = false, haveScore_ = false;
  std::string name_;
  long long score_ = 0;
  std::unordered_set<std::string> seen_;
};

}  // namespace

bool parseListing(std::string_view body, std::vector<Entry>& out) {
  out.clear();
  if (body.size() > kMaxAnswerBytes) return false;
  // JSON's parser takes a NUL for the end of its input and skips a byte-order mark; a listing
  // is printable ASCII and white space only.
  for (char c : body) {
    auto u = static_cast<unsigned char>(c);
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u > 0x7e) return false;
  }
  ListingReader reader;
  if (!nlohmann::json::sax_parse(body, &reader, nlohmann::json::input_format_t::json, true)) return false;
  out = std::move(reader.entries);
  return true;
}

}  // namespace leaderboard
