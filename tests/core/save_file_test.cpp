// The save file on disk against what a crash, another app or a planted link leaves in the
// documents folder: the temporary file is always a new one of our own, leftovers are cleared,
// and a save that cannot be read is kept aside before the new game's first write.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "fixture.h"

namespace coretest {
namespace {

namespace fs = std::filesystem;
using SaveFileTest = GameTest;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}
void writeText(const fs::path& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

// Somewhere outside the documents folder that a planted link points at.
class Outside {
 public:
  Outside() : dir_(fs::temp_directory_path() / ("ovrelund-outside-" + std::to_string(::getpid()))) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    writeText(file(), "not the game's");
  }
  ~Outside() { fs::remove_all(dir_); }
  fs::path file() const { return dir_ / "victim.txt"; }
  fs::path missing() const { return dir_ / "created-through-a-link"; }
  bool untouched() const { return readAll(file()) == "not the game's" && !fs::exists(missing()); }

 private:
  fs::path dir_;
};

// Records where each temporary file was made and what it was when it was made.
class WatchingFileSystem : public files::FileSystem {
 public:
  struct Made {
    std::string path;
    bool plainFile;
    unsigned mode;
  };
  std::vector<Made> made;
  bool writeTemporary(const std::string& target, const std::string& data, std::string& temp,
                      std::string& error) override {
    bool ok = files::FileSystem::writeTemporary(target, data, temp, error);
    struct stat st {};
    bool plain = ::lstat(temp.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    made.push_back({temp, plain, static_cast<unsigned>(st.st_mode & 07777)});
    return ok;
  }
};

TEST_F(SaveFileTest, APlantedTemporaryLinkChangesNothingOutsideTheFolder) {
  Outside outside;
  // The name an older build used for its temporary file, planted twice over: to an existing
  // file and to one that does not exist yet.
  fs::create_symlink(outside.file(), folder / "settings.json.tmp");
  fs::create_symlink(outside.missing(), folder / "settings-unreadable.json.tmp");

  WatchingFileSystem watch;
  files::setFileSystem(&watch);
  settings.load();
  ASSERT_TRUE(settings.set("player.money", 5));
  ASSERT_TRUE(settings.set("player.money", 6));
  files::setFileSystem(nullptr);

  EXPECT_TRUE(outside.untouched());
  EXPECT_TRUE(fs::is_symlink(folder / "settings.json.tmp")) << "a link that is not ours is left alone";
  EXPECT_FALSE(fs::is_symlink(savePath()));
  ASSERT_EQ(watch.made.size(), 2u);
  EXPECT_NE(watch.made[0].path, watch.made[1].path) << "each save makes a new file";
  for (const auto& m : watch.made) {
    EXPECT_EQ(fs::path(m.path).parent_path(), folder) << m.path;
    EXPECT_TRUE(files::isTemporaryName(fs::path(m.path).filename().string())) << m.path;
    EXPECT_TRUE(m.plainFile) << m.path;
    EXPECT_EQ(m.mode, 0600u) << m.path;
    EXPECT_FALSE(fs::exists(m.path)) << "renamed over the save";
  }
  settings.reset();
  settings.load();
  EXPECT_EQ(settings.get("player.money"), Value(6));
}

TEST_F(SaveFileTest, LeftoversOfACutShortWriteAreClearedAtLoadAndNothingElse) {
  Outside outside;
  settings.load();
  ASSERT_TRUE(settings.set("player.money", 5));
  const std::string saved = saveBytes();
  writeText(folder / "settings.json.tmp-Ab3xY9", "half a save");
  writeText(folder / "settings-unreadable.json.tmp-000000", "half a copy");
  writeText(folder / "app3.png.tmp-q1w2e3", "half an icon");
  const char* kept[] = {"settings.json.tmp", "settings.json.tmp-ab", "settings.json.tmp-Ab3xY9z",
                        "settings.json.tmp-Ab_xY9", "notes.txt"};
  for (const char* name : kept) writeText(folder / name, "someone else's");
  fs::create_symlink(outside.file(), folder / "settings.json.tmp-L1nk00");
  fs::create_directory(folder / "settings.json.tmp-D1r000");

  settings.reset();
  settings.load();
  EXPECT_EQ(settings.get("player.money"), Value(5));
  EXPECT_EQ(saveBytes(), saved);
  EXPECT_FALSE(fs::exists(folder / "settings.json.tmp-Ab3xY9"));
  EXPECT_FALSE(fs::exists(folder / "settings-unreadable.json.tmp-000000"));
  EXPECT_FALSE(fs::exists(folder / "app3.png.tmp-q1w2e3"));
  for (const char* name : kept) EXPECT_EQ(readAll(folder / name), "someone else's") << name;
  EXPECT_TRUE(fs::is_symlink(folder / "settings.json.tmp-L1nk00"));
  EXPECT_TRUE(fs::is_directory(folder / "settings.json.tmp-D1r000"));
  EXPECT_TRUE(outside.untouched());
}

// Whatever keeps a save from loading, the player's bytes survive the new game's first write.
TEST_F(SaveFileTest, ASaveThatDoesNotLoadIsKeptAsideBeforeTheNextWrite) {
  constexpr std::uintmax_t kOverLimit = (64u << 20) + 1;
  struct Case {
    const char* what;
    std::uintmax_t size;  // 0: the text as it stands
    std::string text;
  } cases[] = {
      {"undecodable", 0, "this was never a save of ours, but it is someone's"},
      {"over 64 MiB", kOverLimit, "the start of a save that grew too large"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(folder / Settings::kUnreadableCopy);
    writeText(savePath(), c.text);
    if (c.size) fs::resize_file(savePath(), c.size);  // sparse: cheap to make, too large to read
    const std::uintmax_t size = fs::file_size(savePath());

    settings.reset();
    settings.load();
    EXPECT_TRUE(settings.values().empty());
    ASSERT_TRUE(settings.set("player.money", 10));

    const fs::path copy = folder / Settings::kUnreadableCopy;
    ASSERT_TRUE(fs::exists(copy));
    EXPECT_EQ(fs::file_size(copy), size);
    std::ifstream in(copy, std::ios::binary);
    std::string start(c.text.size(), '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    EXPECT_EQ(start, c.text);

    settings.reset();
    settings.load();
    EXPECT_EQ(settings.get("player.money"), Value(10)) << "the new game saves as usual";
    EXPECT_EQ(fs::file_size(copy), size) << "and the copy stays";
  }
  auto log = debuglog::take();
  EXPECT_NE(std::find_if(log.begin(), log.end(),
                         [](const std::string& l) {
                           return l.rfind("Couldn't load settings: file too large", 0) == 0;
                         }),
            log.end());
}

}  // namespace
}  // namespace coretest
