// A studio as one file: what an export holds comes back whole, every kind of bad file is refused
// with a reason before anything is written, and putting a studio in place keeps the one before
// aside and leaves the folder as it was when a write fails.
#include "core/studio_file.h"

#include <string>

#include "core/save_keys.h"
#include "fixture.h"

namespace {

using coretest::GameTest;

// Both lengths are spelled out because the second part starts with a zero byte, at which a plain C
// string would end. Its 13 bytes are four raw ones, the eight of " picture" and the literal's
// closing zero, so the whole is 21 bytes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\x01\xfe\xff picture", 13);

// The helpers share the global settings and the documents folder, so order matters: exported()
// takes whichever studio makeStudio() saved last.
class StudioFileTest : public GameTest {
 protected:
  // A studio named `name` with one app whose icon is `icon`, saved with the build's key.
  void makeStudio(const std::string& name, const std::string& icon, const std::string& iconBytes) {
    writeStore({{"player.name", name},
                {"player.money", 4321},
                {"player.installkey", "install-key-of-" + name},
                {"player.numapps", 1},
                {appKey(1, "title"), "Swift Sums"},
                {appKey(1, "appicon"), icon}});
    std::string error;
    // The document has the name that app 1's appicon holds, which is how the export comes to carry
    // one icon. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_TRUE(files::replaceDocument(icon, iconBytes, error)) << error;
  }

  std::string exported() {
    StudioFile studio;
    std::string error;
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(currentStudio(studio, error)) << error;
    return encodeStudioFile(studio, "Quick Works");
  }

  // The outcome of the read is dropped; a failed one shows up in the caller's comparison.
  std::string document(const std::string& name) {
    std::string out, error;
    files::readDocument(name, out, error);
    return out;
  }
};

TEST_F(StudioFileTest, AnExportReadsBackWholeWithItsIconsAndEveryKeyOfTheSave) {
  makeStudio("Quick Works", "app3.png", kPng);
  std::string file = exported();
  // The set runs from space to tilde, so a line break, a control byte or one above 126 fails. The
  // icon holds such bytes, so it cannot have been copied in raw.
  EXPECT_EQ(file.find_first_not_of(" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
                                   "abcdefghijklmnopqrstuvwxyz{|}~"),
            std::string::npos)
      << "a studio file is plain text";
  StudioCheck check = readStudioFile(file);
  ASSERT_TRUE(check.ok) << check.refusal;
  EXPECT_EQ(check.name, "Quick Works");
  EXPECT_EQ(check.studio.save, saveBytes());  // the save as stored: the install key travels in it
  // Counted before the lookup below, because operator[] would add a missing name as an empty icon.
  ASSERT_EQ(check.studio.icons.size(), 1u);
  EXPECT_EQ(check.studio.icons["app3.png"], kPng);
  EXPECT_EQ(studioFileName("Quick Works", {2024, 3, 5}), "Ovrelund Quick Works 2024-03-05.txt");
}

TEST_F(StudioFileTest, BadFilesAreRefusedWithTheirReason) {
  makeStudio("Quick Works", "app1.png", kPng);
  const std::string good = exported();
  // Edits a copy of the good export at the first match. Text that is not found fails the test, so
  // a case cannot go on with an unchanged file unnoticed.
  auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string s = good;
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? s : s.replace(at, from.size(), to);
  };
  std::string save = readStudioFile(good).studio.save;
  std::string garbled = save;
  garbled[0] = garbled[0] == 'x' ? 'y' : 'x';  // the object's opening brace, scrambled
  // Done only after `good` and `save` were taken, as it rewrites the stored save that the next
  // line reads.
  settings.set("player.name", "");
  std::string nameless = document(Settings::kFileName);

  struct Case {
    const char* what;
    std::string bytes;
    std::string refusal;
  };
  // Each input is wrong in one way, so the exact text shows which check refused it. The huge one
  // is a single byte over the limit, and the GIF goes through the real encoder, so only its
  // content is at fault.
  const Case cases[] = {
      {"huge", std::string(kMaxStudioFileBytes + 1, ' '), "This file is too large to be an Ovrelund studio."},
      {"empty", "", "This is not an Ovrelund studio file."},
      {"a picture", kPng, "This is not an Ovrelund studio file."},
      {"another game's", R"({"game":"Other Game","format":1,"save":"x"})",
       "This is not an Ovrelund studio file."},
      {"cut short", good.substr(0, good.size() / 2), "This studio file is damaged or cut short."},
      {"from a newer game", replaced("\"format\":1", "\"format\":2"),
       "This studio comes from a newer Ovrelund: update the game first."},
      {"its save hand-edited", encodeStudioFile({garbled, {}}, "Quick Works"),
       "This studio file is damaged: its save does not read."},
      {"no studio in it", encodeStudioFile({nameless, {}}, ""), "This file holds no studio yet."},
      {"a file that is no icon", replaced("\"icon app1.png\"", "\"icon settings.json\""),
       "This studio file is damaged: it holds a file that is not an icon."},
      {"an icon that is no PNG", encodeStudioFile({save, {{"app1.png", "GIF89a"}}}, "Quick Works"),
       "This studio file is damaged: an icon does not read."},
      {"an icon cut short", replaced("\"icon app1.png\":\"", "\"icon app1.png\":\"Q"),
       "This studio file is damaged: an icon does not read."},
  };
  for (const Case& c : cases) {
    StudioCheck check = readStudioFile(c.bytes);
    EXPECT_FALSE(check.ok) << c.what;
    EXPECT_EQ(check.refusal, c.refusal) << c.what;
  }
}

TEST_F(StudioFileTest, PuttingAStudioInPlaceKeepsTheOneBeforeAside) {
  makeStudio("Other Studio", "app2.png", kPng + "imported");
  StudioFile imported = readStudioFile(exported()).studio;
  std::string importedSave = saveBytes();

  std::string error;
  // makeStudio() leaves earlier icons in the folder. With this one gone, finding app2.png later
  // proves that putStudio() wrote it.
  ASSERT_TRUE(files::removeDocument("app2.png", error));
  makeStudio("Quick Works", "app1.png", kPng);
  std::string before = saveBytes();
  ASSERT_TRUE(putStudio(imported, error)) << error;

  EXPECT_EQ(saveBytes(), importedSave);
  EXPECT_EQ(document("app2.png"), kPng + "imported");
  EXPECT_FALSE(files::documentExists("app1.png")) << "the old studio's icon lives on in the file kept aside";
  EXPECT_FALSE(settings.loaded()) << "nothing of the old studio may be saved over the new one";
  StudioCheck aside = readStudioFile(document(kStudioBeforeImport));
  ASSERT_TRUE(aside.ok) << aside.refusal;
  EXPECT_EQ(aside.name, "Quick Works");
  EXPECT_EQ(aside.studio.save, before);
  EXPECT_EQ(aside.studio.icons["app1.png"], kPng);
}

// Fails the replacement of one file of the documents folder.
class RefusingFileSystem : public files::FileSystem {
 public:
  // The end of the target path to refuse. Set it before installing the object: an empty one
  // matches every path.
  std::string refused;
  bool rename(const std::string& from, const std::string& to, std::string& error) override {
    // The length test comes first because the unsigned subtraction would wrap on a shorter path.
    // For "/docs/app4.png", 14 characters less 8 compares from position 6.
    if (to.size() >= refused.size() && to.compare(to.size() - refused.size(), refused.size(), refused) == 0) {
      error = "no room left";
      return false;
    }
    return files::FileSystem::rename(from, to, error);
  }
};

TEST_F(StudioFileTest, AStudioThatCannotBeWrittenWholeLeavesTheFolderAsItWas) {
  makeStudio("Other Studio", "app1.png", kPng + "imported");
  StudioFile imported = readStudioFile(exported()).studio;
  // The current studio has no app4.png, so undoing the import must delete it, while app1.png is in
  // both with different bytes and must keep the old ones.
  imported.icons["app4.png"] = kPng + "new";
  std::string error;
  makeStudio("Quick Works", "app1.png", kPng);
  std::string before = saveBytes();

  // One round fails on an icon, the other on the save. The studio is not rebuilt in between, so
  // anything the first leaves behind reaches the second.
  for (const char* refused : {"app4.png", Settings::kFileName}) {
    RefusingFileSystem fs;
    fs.refused = refused;
    files::setFileSystem(&fs);
    EXPECT_FALSE(putStudio(imported, error)) << refused;
    // Put back before `fs` goes out of scope, or the file layer would keep a pointer to a dead
    // object. The checks up to here are EXPECTs, so a failure cannot skip it.
    files::setFileSystem(nullptr);
    EXPECT_NE(error.find("no room left"), std::string::npos) << error;
    EXPECT_EQ(saveBytes(), before) << refused;
    EXPECT_EQ(document("app1.png"), kPng) << refused;
    EXPECT_FALSE(files::documentExists("app4.png")) << refused;
    // Unlike after a successful import, the settings stay loaded, as the old studio is still the
    // one being played.
    EXPECT_TRUE(settings.loaded()) << refused;
  }
}

}  // namespace
