// The custom icon of wizard step 3 through the desktop photo picker: the album, the storage
// permission, a file that is no picture, and the masked icon saved under the photo number.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "making_fixture.h"
#include "platform/config.h"
#include "platform/files.h"
#include "platform/photos.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own album with one real picture and one file that merely has a picture's
// name, on top of the loaded game.
class PhotoIconTest : public MakingFixture {
 protected:
  void SetUp() override {
    MakingFixture::SetUp();
    // The album lies beside the documents folder, not in it, so a scan of the documents sees just
    // what the game wrote. Its name is built from that folder's name.
    album_ = fs::path(documents()).parent_path() / (fs::path(documents()).filename().string() + "-album");
    fs::create_directories(album_);
    // copy_file throws when the target exists, so the album must have been removed after the test
    // before.
    fs::copy_file(OVRELUND_SOURCE_DIR "/assets/art/avatar2.png", album_ / "beach.png");
    std::ofstream(album_ / "notes.png") << "not a picture at all";
    photos::start();
    cmd("storage ask");
    cmd("album " + album_.string());
  }
  void TearDown() override {
    // With an error code the removal does not throw, so the base TearDown runs even if the album
    // could not be deleted.
    std::error_code ec;
    fs::remove_all(album_, ec);
    MakingFixture::TearDown();
  }

  // Starts a new app in slot 1 and goes through two steps. The title is needed because the first
  // step refuses an empty one.
  void toStep3() {
    openWizard(1);
    cmd("tap title");
    cmd("type Sun Snap");
    cmd("tap next");
    cmd("wait 300");
    cmd("tap next");
    cmd("wait 300");
  }

  fs::path album_;
};

TEST_F(PhotoIconTest, NoAlbumOrARefusedPermissionChangesNothing) {
  toStep3();
  cmd("album " + (album_ / "missing").string());
  cmd("tap icon");
  cmd("wait 100");
  EXPECT_FALSE(visible("photo_picker"));
  EXPECT_EQ(driver::find("line1")->content(), "A bestselling app needs a winning");

  cmd("album " + album_.string());
  cmd("storage deny");
  // Reading the calls also empties the log, so the next read holds just what the tap on the icon
  // caused.
  cmd("calls");
  cmd("tap icon");
  cmd("wait 100");
  EXPECT_FALSE(visible("photo_picker"));
  bool asked = false;
  auto calls = cmd("calls")["calls"];
  for (const auto& c : calls) {
    asked |= c.get<std::string>() == "permission: Storage critical: Storage access required";
  }
  EXPECT_TRUE(asked) << calls.dump();
}

TEST_F(PhotoIconTest, APictureBecomesTheIconAndANonPictureIsRefused) {
  toStep3();
  cmd("tap icon");
  cmd("wait 100");
  ASSERT_TRUE(visible("photo_picker"));
  EXPECT_TRUE(visible("text:beach.png"));
  // tryCmd hands back the reply, so a refusal can be checked through its ok field. The picker
  // closes on the bad file too, which is why the icon has to be tapped again below.
  EXPECT_FALSE(tryCmd("pick notes.png")["ok"].get<bool>());
  cmd("wait 100");
  EXPECT_FALSE(visible("photo_picker"));
  EXPECT_FALSE(files::documentExists("app1.png"));
  EXPECT_EQ(driver::find("line1")->content(), "A bestselling app needs a winning");
  EXPECT_FALSE(tryCmd("pick ../beach.png")["ok"].get<bool>());  // the picker is closed

  cmd("tap icon");
  cmd("wait 100");
  cmd("pick beach.png");
  cmd("wait 100");
  EXPECT_TRUE(files::documentExists("app1.png"));
  EXPECT_EQ(driver::find("line1")->content(), "Fantastic!");
  EXPECT_EQ(driver::find("line2")->content(), "Please don't forget to set a price.");
  EXPECT_TRUE(visible("icon"));

  cmd("tap okay");
  cmd("wait 800");
  EXPECT_EQ(sceneName(), "m_game");
  EXPECT_EQ(saved("player.apps[1].appicon"), "app1.png");
  // The photo number moves on by one when the app is written, although the picker was opened
  // twice; the refused file used up no number.
  EXPECT_EQ(saved("player.appphotoID"), 2);
  // The picked file passes through a working copy in the documents folder, and none may stay
  // behind.
  for (const auto& f : fs::directory_iterator(documents())) {
    EXPECT_EQ(f.path().filename().string().find("photo_pick"), std::string::npos) << f.path();
  }
}

// Android grants storage with the install before 6.0: the picker opens without asking, even
// where a request would be refused. From 6.0 on (and on a phone that does not say) it asks.
TEST_F(PhotoIconTest, TheStoragePermissionIsAskedOnlyFromAndroidSix) {
  struct Case {
    const char* version;
    bool asks;
  } cases[] = {{"5.1.1", false}, {"4.4", false}, {"6.0", true}, {"10", true}, {"", true}};
  toStep3();
  // The cases share one open wizard step, so each must leave the picker closed for the next. The
  // version "10" shows that versions compare as numbers: as text it would sort before "6.0".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    config::set("standins.systemVersion", c.version);
    cmd("storage deny");
    cmd("calls");
    cmd("tap icon");
    cmd("wait 100");
    bool asked = false;
    auto calls = cmd("calls")["calls"];
    // rfind with position 0 tests for a prefix, so a permission request counts whatever its
    // wording.
    for (const auto& call : calls) asked |= call.get<std::string>().rfind("permission:", 0) == 0;
    EXPECT_EQ(asked, c.asks);
    // Storage is denied in all cases, so asking means no picker, and the picker can open just
    // where nothing was asked.
    EXPECT_EQ(visible("photo_picker"), !c.asks);
    if (visible("photo_picker")) cmd("tap photo_cancel");
    cmd("wait 100");
  }
}

}  // namespace
