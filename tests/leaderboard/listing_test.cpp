// What the client accepts as a listing: exactly well-formed entries, nothing else; and which
// hosts it takes for this machine.
#include <gtest/gtest.h>

#include "platform/services/leaderboard_http.h"
#include "platform/shared/web_address.h"

namespace {

// The score of 1000000000000000 is far past a 32-bit integer, so the parser has to carry scores in
// 64 bits. The plus signs in the first name must come through unchanged, not turned into spaces.
TEST(Listing, ReadsAWellFormedListing) {
  std::vector<leaderboard::Entry> out;
  ASSERT_TRUE(leaderboard::parseListing(
      R"({"entries":[{"name":"My+AppQVQV8aXXXXBig+Co","score":1000000000000000},{"name":"B","score":0}]})",
      out));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "My+AppQVQV8aXXXXBig+Co");
  EXPECT_EQ(out[0].score, 1000000000000000LL);
  // The vector still holds the two entries of the first parse, so finding it empty shows that a
  // parse replaces the contents instead of appending. An empty list counts as success.
  EXPECT_TRUE(leaderboard::parseListing(R"({"entries":[]})", out));
  EXPECT_TRUE(out.empty());
}

TEST(Listing, GivesNoDataForAnythingElse) {
  // Most rows break one rule of an otherwise valid listing, so a failure points at that rule. The
  // last one is valid JSON after its leading spaces, which leaves its size, one byte past the
  // limit, as the reason to refuse it.
  const std::vector<std::string> hostile = {
      "",
      "not json",
      R"({"entries":[{"name":"A","score":1}])",
      "[]",
      R"({"entries":{}})",
      R"({"entries":[1]})",
      R"({"entries":[{"score":1}]})",
      R"({"entries":[{"name":"A"}]})",
      R"({"entries":[{"name":7,"score":1}]})",
      R"({"entries":[{"name":"A","score":"1"}]})",
      R"({"entries":[{"name":"A","score":1.5}]})",
      R"({"entries":[{"name":"A","score":-3}]})",
      R"({"entries":[{"name":"A","score":1e300}]})",
      R"({"entries":[{"name":"A","score":99999999999999999999}]})",
      R"({"entries":[{"name":"<script>alert(1)</script>","score":1}]})",
      R"({"entries":[{"name":"A\u0000B","score":1}]})",
      R"({"entries":[{"name":")" + std::string(65, 'x') + R"(","score":1}]})",
      R"({"entries":[{"name":"A","score":1},{"name":"B","score":2}]})",  // not best first
      R"({"entries":[{"name":"A","score":2},{"name":"A","score":1}]})",  // a name twice
      // Only an exact listing counts: no other field, at any depth, and each field once.
      R"({"entries":[{"name":"A","score":1,"extra":{"deep":[1]}}]})",
      R"({"entries":[{"name":"A","score":1,"x":)" + std::string(100000, '[') + std::string(100000, ']') +
          "}]}",
      R"({"entries":[],"more":1})",
      R"({"entries":[],"entries":[]})",
      R"({"entries":[{"name":"A","name":"B","score":1}]})",
      R"({"entries":[{"name":"A","score":1,"score":2}]})",
      std::string(R"({"entries":[]})") + '\0',
      "\xEF\xBB\xBF"
      R"({"entries":[]})",
      std::string(200000, '[') + std::string(200000, ']'),
      std::string(leaderboard::kMaxAnswerBytes + 1, ' ') + R"({"entries":[]})",
  };
  for (const auto& body : hostile) {
    // The vector starts with an old entry because a refused body must also clear what the caller
    // held.
    std::vector<leaderboard::Entry> out{{"stale", 1}};
    EXPECT_FALSE(leaderboard::parseListing(body, out)) << body.substr(0, 80);
    EXPECT_TRUE(out.empty());
  }
  std::string many = R"({"entries":[)";
  // Counting from 0 to 10000 inclusive gives 10001 entries. Distinct names and equal scores keep
  // the duplicate and best-first rules out of it.
  for (int i = 0; i <= 10000; ++i)
    many += std::string(i ? "," : "") + R"({"name":"N)" + std::to_string(i) + R"(","score":1})";
  many += "]}";
  std::vector<leaderboard::Entry> out;
  EXPECT_FALSE(leaderboard::parseListing(many, out));
}

}  // namespace

namespace {

TEST(ThisMachine, IsAnAddressOfItNotANameThatStartsLikeOne) {
  for (const char* host : {"localhost", "127.0.0.1", "127.255.0.9", "::1", "[::1]"}) {
    EXPECT_TRUE(device::isThisMachine(host)) << host;
  }
  // Some rows are other spellings of loopback: 127 x 16777216 + 1 = 2130706433, and octal 0177 is
  // 127. They are refused all the same, since a dotted address has to be four plain decimal parts.
  for (const char* host :
       {"127.evil.example", "127.0.0.1.evil.example", "localhost.", "localhost.evil.example", "127.1",
        "2130706433", "0177.0.0.1", "::2", "[::ffff:127.0.0.1]", "128.0.0.1", ""}) {
    EXPECT_FALSE(device::isThisMachine(host)) << host;
  }
}

}  // namespace
