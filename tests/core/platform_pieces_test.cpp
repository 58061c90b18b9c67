// The platform pieces the core stands on: plain document names, flat JSON, build settings and
// the random source.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/config.h"
#include "platform/files.h"
#include "platform/network.h"
#include "platform/random.h"

namespace {

// Tables of names, texts and addresses are run through the file, JSON, settings and network
// helpers, each row paired with the answer it must give. Refusal shows as an empty string, a
// Nothing value or false, so the rows check those results rather than exceptions. The documents
// folder, the build settings and the random seed are shared by the whole process, so each test
// sets the part it relies on before it asks. The random draws are compared with fixed numbers,
// which makes the order of calls after a seed part of what is checked.
TEST(DocumentPath, OnlyPlainNamesReachTheFolder) {
  files::setDocumentsFolder("/docs");
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {
      {"settings.json", true},     {"app12.png", true}, {"a b.png", true},      {"", false},
      {"../settings.json", false}, {"..", false},       {".", false},           {"sub/app1.png", false},
      {"/etc/passwd", false},      {"a\\b", false},     {"caf\xc3\xa9", false}, {"tab\there", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(files::documentPath(c.name).empty(), !c.plain) << c.name;
  }
  EXPECT_EQ(files::documentPath("app1.png"), "/docs/app1.png");
  // Every character here is plain, so only the length can be the reason for refusing the name.
  EXPECT_EQ(files::documentPath(std::string(300, 'a')), "");
  files::setDocumentsFolder("");
  EXPECT_EQ(files::documentPath("settings.json"), "") << "no folder, no file";
}

TEST(FlatJson, WholeNumbersWithoutFractionAndOnlyNumbersAndTexts) {
  // The map keeps its keys sorted, which fixes the order of the output text. 9007199254740992 is 2
  // to the 53rd, up to which a double holds each whole number exactly, and it must be written in
  // full; 1e300 is whole too but keeps its exponent. The Nothing under "g" is left out.
  std::map<std::string, Value> in = {
      {"a", 3.0},   {"b", -2.0},   {"c", 0.5}, {"d", "x\"y"}, {"e", 9007199254740992.0},
      {"f", 1e300}, {"g", Value()}};
  std::string text = json::encodeFlat(in);
  EXPECT_EQ(text, R"({"a":3,"b":-2,"c":0.5,"d":"x\"y","e":9007199254740992,"f":1e+300})");

  std::map<std::string, Value> out;
  // Arrays, objects, booleans and null are skipped without failing the decode, so only "n" and "t"
  // come back.
  ASSERT_TRUE(json::decodeFlat(R"({"n":1,"t":"s","arr":[1],"obj":{},"b":true,"z":null})", out));
  EXPECT_EQ(out, (std::map<std::string, Value>{{"n", 1}, {"t", "s"}}));
  // Valid JSON is still refused when its top level is not an object, and so is a number too large
  // for a double, such as 1e999.
  for (const char* bad :
       {"", "[1,2]", "\"text\"", "{\"a\":1", "{\"a\":1}{", "{\"a\":1} trailing", "{\"huge\":1e999}"}) {
    EXPECT_FALSE(json::decodeFlat(bad, out)) << bad;
  }
}

TEST(BuildSettings, PathsReachIntoObjectsAndArrays) {
  std::string error;
  ASSERT_TRUE(
      config::loadText(R"({"save":{"shifts":[4,5],"filler":7},"board":{"address":"x"},"flag":true})", error));
  // Indexes count from zero: entry 1 of [4,5] is 5.
  EXPECT_EQ(config::number("save.shifts[1]", -1), 5);
  EXPECT_EQ(config::number("save.filler", -1), 7);
  EXPECT_EQ(config::text("board.address", ""), "x");
  // Index 2 is just past the end, an array or a boolean is neither number nor text, and a
  // malformed path must answer Nothing instead of the nearest match.
  for (const char* missing : {"save.shifts[2]", "save.shifts", "flag", "nope.deeper", "save.[0]",
                              "save..filler", "save.shifts[x]", "board.address[0]"}) {
    EXPECT_TRUE(config::get(missing).isNothing()) << missing;
  }
  config::set("board.address", "https://b");
  // Setting a path creates the missing object and list on the way, and entry 1 can be read
  // although entry 0 was never given.
  config::set("new.list[1]", 3);
  EXPECT_EQ(config::text("board.address", ""), "https://b");
  EXPECT_EQ(config::number("new.list[1]", 0), 3);
  EXPECT_FALSE(config::loadText("[1]", error));
  EXPECT_FALSE(config::loadText("{", error));
  EXPECT_EQ(config::text("board.address", ""), "https://b") << "a failed load changes nothing";
}

// An address the build has not set yet is empty or held by a name under ".invalid": whatever
// would open it must see that there is nothing to open.
TEST(BuildSettings, AnAddressUnderInvalidOrEmptyIsNoAddress) {
  struct Case {
    const char* text;
    bool set;
  } cases[] = {
      {"https://ovrelund.example/social", true},
      {"http://127.0.0.1:8765", true},
      {"https://invalid.example.org/page", true},  // only the last label counts
      {"https://social.example.invalidate/x", true},
      {"", false},
      {"   ", false},
      {"https://social.example.invalid/ovrelund", false},
      {"https://STORE.Example.INVALID/apps", false},
      {"https://pages.invalid./x", false},
      {"https://me:pw@pages.invalid:8443/x?y=1", false},
      {"social.example.invalid/ovrelund", false},
      {"https://invalid", false},
      {"https://", false},
  };
  for (const Case& c : cases) {
    config::set("social.facebookPage", std::string(c.text));
    EXPECT_EQ(config::address("social.facebookPage"), c.set ? c.text : "") << c.text;
  }
  config::set("social.facebookPage", 3);
  EXPECT_EQ(config::address("social.facebookPage"), "") << "a number is no address";
  EXPECT_EQ(config::address("no.such.setting"), "");
}

TEST(ProbeAddress, TheBoardsHostAndPortComeFromItsAddress) {
  struct Case {
    const char* url;
    const char* host;
    int port;  // 0: not an address the probe can use
  } cases[] = {
      {"http://127.0.0.1:8765", "127.0.0.1", 8765},
      {"https://board.example.org/api/v1?x=1", "board.example.org", 443},
      {"HTTP://board.example.org", "board.example.org", 80},
      {"http://user:pw@10.0.0.2:81/", "10.0.0.2", 81},
      {"http://[::1]:9000/", "::1", 9000},
      {"", "", 0},
      {"board.example.org:80", "", 0},
      {"ftp://board.example.org", "", 0},
      {"http://:80", "", 0},
      {"http://host:99999", "", 0},
      {"http://host:8x", "", 0},
  };
  // Without a written port the scheme decides: 443 for https, 80 for http, in either letter case.
  // IPv6 brackets are dropped from the host, and 99999 fails because ports end at 65535.
  for (const Case& c : cases) {
    // Neither start value matches a row, so a call that reports success without filling both in is
    // caught.
    std::string host = "?";
    int port = -1;
    bool ok = network::hostAndPort(c.url, host, port);
    EXPECT_EQ(ok, c.port != 0) << c.url;
    if (ok) {
      EXPECT_EQ(host, c.host) << c.url;
      EXPECT_EQ(port, c.port) << c.url;
    }
  }
}

TEST(RandomSource, BetweenCoversBothEndsOnlyAndRepeatsForASeed) {
  rnd::seed(7);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = rnd::between(8, 11);
    ASSERT_GE(v, 8);
    ASSERT_LE(v, 11);
    seen.insert(v);
  }
  // With every draw already held within 8 to 11, four distinct values mean that both ends came up.
  EXPECT_EQ(seen.size(), 4u);
  EXPECT_EQ(rnd::between(5, 5), 5);
  rnd::seed(1);
  // This range holds 2 to the 32nd values, more than an int can count, so the width must be worked
  // out in a wider or unsigned type. Any int is a valid result.
  int extremes = rnd::between(INT32_MIN, INT32_MAX);
  (void)extremes;

  // The draws of a seed are pinned: the same on every standard library and machine.
  rnd::seed(42);
  std::vector<int> draws;
  for (int i = 0; i < 8; ++i) draws.push_back(rnd::between(1, 100));
  EXPECT_EQ(draws, (std::vector<int>{7, 25, 51, 63, 82, 29, 37, 45}));
  // Seeding again restarts the sequence from its first draw.
  rnd::seed(42);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(rnd::between(1, 100), draws[static_cast<std::size_t>(i)]);
  double u = rnd::unit();
  EXPECT_GE(u, 0.0);
  EXPECT_LT(u, 1.0);
}

}  // namespace
