// The save store: what reaches the file, what comes back, and what survives a failing disk.
#include <algorithm>
#include <filesystem>

#include "core/save_scramble.h"
#include "fixture.h"

namespace coretest {
namespace {

using SettingsTest = GameTest;

// The save store is driven through set, save, reset and load, and the results are checked both in
// memory and in the bytes on disk. Calling reset and then load stands for a new run of the game:
// what was only in memory is gone, so whatever is read afterwards came from the file. The scramble
// amounts and filler length come from the build settings, so some tests load other settings to
// change or spoil the key. The last test puts a file system of its own under the store to make
// single steps of a save fail.
TEST_F(SettingsTest, AnswersNothingBeforeLoadAndForUnsetKeys) {
  EXPECT_TRUE(settings.get("player.money").isNothing());
  settings.load();
  EXPECT_TRUE(settings.get("player.money").isNothing());
  auto log = debuglog::take();
  // Asking before the load logs nothing; the single line is from the load itself.
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].rfind("Couldn't load settings: ", 0), 0u) << log[0];
}

TEST_F(SettingsTest, ValuesSurviveTheFileAndNothingRemovesAKey) {
  settings.load();
  settings.set("player.money", 800);
  settings.set("player.name", "Big Co");
  // Quotes and backslashes have to be escaped in the JSON text and come back unchanged.
  settings.set("player.apps[3].title", "My \"App\" \\ 1");
  settings.set("player.ratio", 0.25);
  settings.set("player.gone", 5);
  settings.set("player.gone", Value());

  settings.reset();
  settings.load();
  EXPECT_EQ(settings.get("player.money"), Value(800));
  EXPECT_EQ(settings.get("player.name"), Value("Big Co"));
  EXPECT_EQ(settings.get("player.apps[3].title"), Value("My \"App\" \\ 1"));
  EXPECT_EQ(settings.get("player.ratio"), Value(0.25));
  EXPECT_TRUE(settings.get("player.gone").isNothing());
  // Five keys were set, but the one last set to Nothing is absent after the reload, which leaves
  // four.
  EXPECT_EQ(settings.values().size(), 4u);
}

TEST_F(SettingsTest, FileIsPrintableScrambledAndWholeNumbersHaveNoFraction) {
  settings.load();
  settings.set("player.money", 1234567);
  // The accented letter is two bytes, both above 126, so they cannot stand in the file as they are
  // and must still be restored by the load.
  settings.set("player.name", "Caf\xc3\xa9");  // not what the game stores, but must not break the file
  std::string file = saveBytes();
  EXPECT_TRUE(std::all_of(file.begin(), file.end(), [](char c) { return c >= 32 && c <= 126; }));
  EXPECT_EQ(file.find("player"), std::string::npos) << "the text is scrambled";

  auto key = saveKeyFromConfig();
  ASSERT_TRUE(key);
  std::string text = openSave(file, *key);
  EXPECT_NE(text.find("\"player.money\":1234567"), std::string::npos) << text;
  EXPECT_EQ(text.find("1234567.0"), std::string::npos);

  settings.reset();
  settings.load();
  EXPECT_EQ(settings.get("player.name"), Value("Caf\xc3\xa9"));
}

TEST_F(SettingsTest, TwoSavesDifferOnlyInTheirFiller) {
  settings.load();
  settings.set("player.money", 5);
  std::string first = saveBytes();
  // Nothing changed since the last write, so a difference between the two files can only come from
  // the saving itself.
  settings.save();
  std::string second = saveBytes();
  auto key = saveKeyFromConfig();
  ASSERT_EQ(first.size(), second.size());
  // The filler is the tail of the file. Cutting its length off leaves the scrambled text, which
  // has to be identical for the same values and key.
  std::size_t body = first.size() - static_cast<std::size_t>(key->filler);
  EXPECT_EQ(first.substr(0, body), second.substr(0, body));
  EXPECT_NE(first.substr(body), second.substr(body));
  settings.reset();
  settings.load();
  EXPECT_EQ(settings.get("player.money"), Value(5));
}

// The position rule: characters 1, 5, 9 take the second amount, 4, 8 the first.
TEST(SaveScramble, ShiftsFollowThePositionRuleAndWrapWithinPrintables) {
  // Position p, counted from 1, takes the amount at index p % 4. "AAAA" therefore moves by 2, 3, 4
  // and 1 to give "CDEB", and a fifth A moves by 2 again. There are 95 printable characters, so
  // 126 plus 2 is 128, less 95 is 33, the exclamation mark.
  SaveKey key{{1, 2, 3, 4}, 0};
  struct Case {
    std::string plain, scrambled;
  } cases[] = {
      {"AAAA", "CDEB"},
      {"AAAAA", "CDEBC"},
      {"~~~~",
       "!\"#"
       "\x20"},  // 126 wraps round to 32 and up
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(scramble(c.plain, key), c.scrambled) << c.plain;
    EXPECT_EQ(unscramble(c.scrambled, key), c.plain) << c.plain;
  }
  // Amounts may be negative or larger than the 95 printables. They act by their remainder: -200
  // like 85, 95 like 0 and 1000 like 50, so the whole range must survive the round trip.
  SaveKey negative{{-200, 95, 0, 1000}, 0};
  std::string all;
  for (int c = 32; c <= 126; ++c) all.push_back(static_cast<char>(c));
  EXPECT_EQ(unscramble(scramble(all, negative), negative), all);
}

TEST_F(SettingsTest, UnreadableFilesGiveAnEmptyStoreAndAreKeptAside) {
  // The length 13 in the second row takes in the literal's closing zero byte, so the copy must
  // also keep bytes that would end a C string.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"shorter than the filler", "abc"},
      {"random bytes", std::string("\x01\xff garbage \x7f", 13)},
      {"plain JSON, not scrambled", "{\"player.money\":5}                                     "},
  };
  for (const auto& c : cases) {
    std::string error;
    // The bytes go straight into the save's place, past the store, which would have scrambled
    // them.
    ASSERT_TRUE(files::replaceDocument(Settings::kFileName, c.bytes, error));
    // The copy of the round before has to go, or it could be mistaken for one made by this load.
    std::filesystem::remove(folder / Settings::kUnreadableCopy);
    settings.load();
    EXPECT_TRUE(settings.values().empty()) << c.what;
    std::string kept;
    // No set has happened since the load, so the load alone must have made the copy.
    EXPECT_TRUE(files::readDocument(Settings::kUnreadableCopy, kept, error)) << c.what;
    EXPECT_EQ(kept, c.bytes) << c.what;
  }
}

TEST_F(SettingsTest, FileWrittenWithAnotherKeyDoesNotLoad) {
  settings.load();
  settings.set("player.money", 5);
  std::string error;
  // This key is well formed but different, so the load fails on the text and not for want of a
  // key.
  ASSERT_TRUE(config::loadText(R"({"save": {"shifts": [1, 2, 3, 4], "filler": 23}})", error));
  settings.reset();
  settings.load();
  EXPECT_TRUE(settings.get("player.money").isNothing());
}

TEST_F(SettingsTest, NoSaveKeyMeansNoWriteAtAll) {
  settings.load();
  settings.set("player.money", 5);
  std::string before = saveBytes();
  std::string error;
  // Three amounts instead of four make no key. The set must then report failure and leave the
  // file's bytes alone, rather than write a save that could not be opened.
  ASSERT_TRUE(config::loadText(R"({"save": {"shifts": [1, 2, 3], "filler": 23}})", error));
  EXPECT_FALSE(settings.set("player.money", 6));
  EXPECT_EQ(saveBytes(), before);
}

TEST_F(SettingsTest, SetBeforeLoadNeverOverwritesTheSavedGame) {
  settings.load();
  settings.set("player.money", 5);
  std::string before = saveBytes();
  settings.reset();
  // The store is empty after the reset. If this set were written, the file would hold only the
  // level and the saved money would be lost.
  EXPECT_FALSE(settings.set("player.level", 2));
  EXPECT_EQ(saveBytes(), before);
}

// Fails one chosen step of the file replacement, or none.
class FailingFileSystem : public files::FileSystem {
 public:
  enum Step { none, failWrite, failRename, failSyncFolder } failing = none;
  int writes = 0;
  bool writeTemporary(const std::string& target, const std::string& data, std::string& temp,
                      std::string& error) override {
    ++writes;
    // The base call still fills in the temporary name, so half a file really lies in the folder
    // when the failure is reported, and the caller has to clear it away.
    if (failing == failWrite) {
      // A failed write may leave part of the data behind; the real file must not see it.
      files::FileSystem::writeTemporary(target, data.substr(0, data.size() / 2), temp, error);
      error = "disk full";
      return false;
    }
    return files::FileSystem::writeTemporary(target, data, temp, error);
  }
  bool rename(const std::string& from, const std::string& to, std::string& error) override {
    // Refusing before the base call leaves a complete temporary file beside an untouched save.
    if (failing == failRename) {
      error = "rename refused";
      return false;
    }
    return files::FileSystem::rename(from, to, error);
  }
  bool syncFolder(const std::string& folder, std::string& error) override {
    if (failing == failSyncFolder) {
      error = "folder sync failed";
      return false;
    }
    return files::FileSystem::syncFolder(folder, error);
  }
};

TEST_F(SettingsTest, AFailingStepKeepsTheOldFileAndTheNextSetWritesEverything) {
  struct Case {
    FailingFileSystem::Step step;
    bool oldFileStays;  // a failed folder sync comes after the rename: the new file is in place
  } cases[] = {{FailingFileSystem::failWrite, true},
               {FailingFileSystem::failRename, true},
               {FailingFileSystem::failSyncFolder, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    // The standard file system is put back first, so that the starting save of each round is
    // written without a failure.
    files::setFileSystem(nullptr);
    std::filesystem::remove(savePath());
    settings.reset();
    settings.load();
    settings.set("player.money", 1);
    std::string old = saveBytes();

    FailingFileSystem fs;
    fs.failing = c.step;
    files::setFileSystem(&fs);
    // Taking the log here drops the lines of the setup, so the check further down sees only what
    // the failed save wrote.
    debuglog::take();
    EXPECT_FALSE(settings.set("player.money", 2));
    // The store has to remember that memory is ahead of the file, whichever step failed.
    EXPECT_FALSE(settings.inSync());
    EXPECT_EQ(settings.get("player.money"), Value(2)) << "the change stays in memory";
    if (c.oldFileStays) {
      EXPECT_EQ(saveBytes(), old);
    }
    // No round may leave a temporary file: the half-written one and the one whose rename was
    // refused must be removed, and before a failed folder sync the rename has already used it up.
    for (const auto& f : std::filesystem::directory_iterator(folder)) {
      EXPECT_FALSE(files::isTemporaryName(f.path().filename().string())) << f.path();
    }
    auto log = debuglog::take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Couldn't save settings: ", 0), 0u);

    fs.failing = FailingFileSystem::none;
    // Only the level is set here, yet the money of 2 must reach the file as well, because a save
    // writes the whole store and not just the latest change.
    EXPECT_TRUE(settings.set("player.level", 3));
    EXPECT_TRUE(settings.inSync());
    settings.reset();
    settings.load();
    EXPECT_EQ(settings.get("player.money"), Value(2));
    EXPECT_EQ(settings.get("player.level"), Value(3));
  }
}

}  // namespace
}  // namespace coretest
