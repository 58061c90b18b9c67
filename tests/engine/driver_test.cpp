// The driver: naming objects and answering commands.
#include "platform/drive/driver.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "engine_fixture.h"
#include "platform/display.h"
#include "platform/scene.h"

using DriverTest = EngineTest;
using nlohmann::json;

// Numbers go from top to bottom and then from left to right, whatever the order of creation. c and
// b share the upper row and c is further left, so they are 1 and 2, and a, made first but lowest,
// is 3.
TEST_F(DriverTest, FindsObjectsByIdPictureOrTextInReadingOrder) {
  auto* a = display::newText(nullptr, "Delete", 200, 300, "", 12);
  auto* b = display::newText(nullptr, "Delete", 200, 100, "", 12);
  auto* c = display::newText(nullptr, "Delete", 100, 100, "", 12);
  a->id = "low";
  EXPECT_EQ(driver::find("text:Delete#1"), c);
  EXPECT_EQ(driver::find("text:Delete#2"), b);
  EXPECT_EQ(driver::find("text:Delete#3"), a);
  EXPECT_EQ(driver::find("text:Delete#4"), nullptr);
  EXPECT_EQ(driver::find("text:Delete"), c);  // no number: the topmost, last drawn
  EXPECT_EQ(driver::find("low"), a);
  a->isVisible = false;
  EXPECT_EQ(driver::find("low"), nullptr);
  b->x = 1000;  // off the screen is not visible
  // Objects that cannot be seen are not counted. With a hidden and b off the screen only c is
  // left, so there is no second match.
  EXPECT_EQ(driver::find("text:Delete#2"), nullptr);
}

// json::parse throws on malformed text, so each call here also checks that the answer is valid
// JSON. Failed commands answer with ok false and do not throw.
TEST_F(DriverTest, AnswersEveryCommandWithOneJsonLine) {
  auto j = json::parse(driver::execute("scene"));
  EXPECT_EQ(j["ok"], true);
  EXPECT_EQ(j["scene"], "");
  EXPECT_TRUE(j["overlays"].empty());
  j = json::parse(driver::execute("tap nothing_here"));
  EXPECT_EQ(j["ok"], false);
  EXPECT_EQ(j["error"], "no visible object nothing_here");
  j = json::parse(driver::execute("frobnicate"));
  EXPECT_EQ(j["ok"], false);
  j = json::parse(driver::execute("wait -5"));
  EXPECT_EQ(j["ok"], false);
  j = json::parse(driver::execute("wait 1000"));
  EXPECT_EQ(j["ok"], true);
  // A wait runs the engine through the time asked for, and a second must take at least 30 frames.
  EXPECT_EQ(engine::framesRun() > 29, true);
  // Text that is not UTF-8 must still make valid JSON.
  display::newText(nullptr, std::string("bad \xff byte"), 100, 100, "", 12)->id = "odd";
  j = json::parse(driver::execute("texts"));
  EXPECT_EQ(j["texts"].size(), 1u);
}

TEST_F(DriverTest, AddedCommandsAnswerTheirMembersInOrderAfterOk) {
  driver::addCommand("probe_members", [](const std::string& args) -> driver::Answer {
    // The three ways a command can end: an exception becomes the error text, an empty answer
    // leaves just ok, and members are written after ok.
    if (args == "fail") throw std::runtime_error("probe failed");
    if (args.empty()) return {};
    return {{"zeta", args}, {"alpha", 2.5}, {"count", 3}};
  });
  // The answers are compared as raw text because parsing them into nlohmann's json would sort the
  // keys and hide their order.
  EXPECT_EQ(driver::execute("probe_members"), R"({"ok":true})");
  // The spaces before the arguments are dropped, while the one at the end is kept.
  EXPECT_EQ(driver::execute("probe_members  two words "),
            R"({"ok":true,"zeta":"two words ","alpha":2.5,"count":3})");
  EXPECT_EQ(driver::execute("probe_members fail"), R"({"ok":false,"error":"probe failed"})");
  // The lone byte FF is not UTF-8 and comes out as U+FFFD, the three bytes EF BF BD.
  EXPECT_EQ(driver::execute("probe_members \xff"),
            "{\"ok\":true,\"zeta\":\"\xEF\xBF\xBD\",\"alpha\":2.5,\"count\":3}");
}

// The result tells whether the line held a command. An unknown command counts as one: it answers
// true and writes its error line. A carriage return at the end is ignored, so scripts with Windows
// line ends work.
TEST_F(DriverTest, ScriptLinesSkipBlanksAndCommentsAndAnswerOneLineEach) {
  std::ostringstream out;
  EXPECT_FALSE(driver::answerLine("", out));
  EXPECT_FALSE(driver::answerLine("\r", out));
  EXPECT_FALSE(driver::answerLine("# scene", out));
  EXPECT_EQ(out.str(), "");
  EXPECT_TRUE(driver::answerLine("scene\r", out));
  EXPECT_TRUE(driver::answerLine("frobnicate", out));
  EXPECT_EQ(out.str(),
            "{\"ok\":true,\"scene\":\"\",\"overlays\":[]}\n"
            "{\"ok\":false,\"error\":\"unknown command frobnicate\"}\n");
}
