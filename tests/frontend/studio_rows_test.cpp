// The options screen's studio rows on a desktop: Export writes the studio file into the documents
// folder and says where; Import reads the named file there, refuses a bad one with its reason and
// changes nothing, asks before it replaces the studio, and starts the game again on the new one.
#include <filesystem>

#include "core/studio_file.h"
#include "frontend_fixture.h"
#include "platform/device.h"
#include "platform/player_files.h"

namespace {

class StudioRowsTest : public FrontendTest {
 protected:
  void SetUp() override {
    FrontendTest::SetUp();
    player.name = "Quick Works";
    settings.setMany({{"player.name", player.name}, {"player.money", 1234}});
    open("m_options");
  }

  // What the notice over the options says, and closes it.
  std::string notice() {
    cmd("wait 300");
    if (overlayName() != "ov_studionotice") return "no notice but " + overlayName();
    std::string said = driver::find("heading")->content() + ": " + driver::find("message")->content();
    cmd("tap okay");
    cmd("wait 300");
    return said;
  }

  void handIn(const std::string& bytes) {
    std::string error;
    ASSERT_TRUE(files::replaceDocument(playerfiles::kDesktopImportName, bytes, error)) << error;
  }

  // A studio file of another studio, as another phone exported it.
  std::string otherStudio() {
    StudioFile mine;
    std::string error;
    EXPECT_TRUE(currentStudio(mine, error)) << error;
    settings.setMany({{"player.name", "Far Away"}, {"player.money", 99}});
    StudioFile other;
    EXPECT_TRUE(currentStudio(other, error)) << error;
    EXPECT_TRUE(files::replaceDocument(Settings::kFileName, mine.save, error)) << error;
    settings.load();
    return encodeStudioFile(other, "Far Away");
  }
};

TEST_F(StudioRowsTest, ExportWritesTheStudioFileAndSaysWhere) {
  cmd("tap export");
  std::string said = notice();
  std::string name = studioFileName("Quick Works", gameclock::toFields(gameclock::now()));
  EXPECT_EQ(said, "Studio exported: Saved as " + files::documentPath(name));
  std::string file, error;
  ASSERT_TRUE(files::readDocument(name, file, error)) << error;
  StudioCheck check = readStudioFile(file);
  EXPECT_TRUE(check.ok) << check.refusal;
  EXPECT_EQ(check.name, "Quick Works");

  player.name = "";  // a new game has nothing to export
  cmd("tap export");
  EXPECT_EQ(notice(), "Nothing to export: Name your studio first: there is nothing to export yet.");
}

TEST_F(StudioRowsTest, ImportRefusesWhatIsNoStudioAndAsksBeforeReplacing) {
  cmd("tap import");
  EXPECT_EQ(notice().rfind("Nothing to import: Put a studio file in " + files::documentsFolder(), 0), 0u);

  handIn(R"({"game":"Other Game"})");
  cmd("tap import");
  EXPECT_EQ(notice(), "Import refused: This is not an Ovrelund studio file. Your studio is unchanged.");
  handIn(std::string(kMaxStudioFileBytes + 1, ' '));
  cmd("tap import");
  EXPECT_EQ(notice(),
            "Import refused: This file is too large to be an Ovrelund studio. Your studio is unchanged.");
  EXPECT_EQ(saved("player.name"), "Quick Works");

  handIn(otherStudio());
  for (const char* answer : {"cancel", "back"}) {
    cmd("tap import");
    cmd("wait 300");
    ASSERT_EQ(overlayName(), "ov_confirmimport");
    EXPECT_EQ(driver::find("message")->content(), "Replace this studio with Far Away?");
    cmd(std::string(answer) == "back" ? "key back" : "tap cancel");
    cmd("wait 300");
    EXPECT_EQ(overlayName(), "") << answer;
    EXPECT_EQ(saved("player.name"), "Quick Works") << answer;
    EXPECT_FALSE(device::restartRequested()) << answer;
  }

  cmd("tap import");
  cmd("wait 300");
  cmd("tap okay");
  cmd("wait 300");
  EXPECT_TRUE(device::restartRequested());
  EXPECT_FALSE(settings.loaded()) << "the old studio must not be saved over the new one";
  settings.load();
  EXPECT_EQ(settings.get("player.name").text(), "Far Away");
  std::string aside, error;
  ASSERT_TRUE(files::readDocument(kStudioBeforeImport, aside, error)) << error;
  EXPECT_EQ(readStudioFile(aside).name, "Quick Works");
}

}  // namespace
