// The install's key: made once from the secure source, kept with the save, and in the board's
// client, on disk, before the first entry goes out with it.
#include <filesystem>
#include <map>
#include <regex>

#include "core/save_keys.h"
#include "core/save_scramble.h"
#include "fixture.h"

namespace coretest {
namespace {

const std::regex kKeyShape("[0-9a-f]{64}");
const std::string kInstallKey = playerKey(&Player::installkey);

// The store as the file on disk holds it at this moment.
std::map<std::string, Value> storeOnDisk() {
  std::string bytes, error;
  std::map<std::string, Value> out;
  auto key = saveKeyFromConfig();
  if (key && files::readDocument(Settings::kFileName, bytes, error))
    json::decodeFlat(openSave(bytes, *key), out);
  return out;
}

// Notes, for every entry added, the key the client held and the key the file held.
class KeyWatchingBoard : public RecordingBoard {
 public:
  std::vector<std::pair<std::string, std::string>> keysAtAdd;  // client's, file's
  void add(const std::string& name, long long score, leaderboard::Callback done) override {
    keysAtAdd.emplace_back(leaderboard::installKey(), storeOnDisk()[kInstallKey].text());
    RecordingBoard::add(name, score, std::move(done));
  }
};

class InstallKeyTest : public GameTest {
 protected:
  void TearDown() override {
    rnd::setSecureSource(nullptr);
    files::setFileSystem(nullptr);
    GameTest::TearDown();
  }
  void restart() {
    resetState();
    settings.reset();
    leaderboard::setInstallKey("");
  }
  // A studio with one finished app that scores 9 at every start, from before keys were kept.
  void writeOldStudio() {
    writeStore({{"player.name", "Big Co"},
                {"player.uid", "QVQV8abcdef012345"},
                {"player.numapps", 1},
                {"player.apps[1].title", "My App"},
                {"player.apps[1].complexity", 9},
                {"player.apps[1].progress", 9},
                {"player.apps[1].downloads", 150},
                {"player.apps[1].sales", 100},
                {"player.apps[1].adrevenue", 10},
                {"player.apps[1].rating", 7},
                {"player.apps[1].numratings", 2}});
  }
};

TEST_F(InstallKeyTest, AFirstStartMakesOneThatLaterStartsKeepAndThatNoSeedRepeats) {
  loadGame();
  const std::string first = player.installkey, uid = player.uid;
  ASSERT_TRUE(std::regex_match(first, kKeyShape)) << first;
  EXPECT_EQ(storeOnDisk()[kInstallKey], Value(first));
  EXPECT_EQ(leaderboard::installKey(), first);

  restart();
  loadGame();
  EXPECT_EQ(player.installkey, first);
  EXPECT_EQ(leaderboard::installKey(), first);

  // Another install on the same --seed: the seeded stream repeats its player id, not its key.
  std::filesystem::remove(savePath());
  restart();
  rnd::seed(1234);
  loadGame();
  EXPECT_EQ(player.uid, uid);
  EXPECT_TRUE(std::regex_match(player.installkey, kKeyShape));
  EXPECT_NE(player.installkey, first);
}

// A save from before keys, or one whose key was edited out of shape, gets a new key and
// nothing else: every other value stays as it was.
TEST_F(InstallKeyTest, AStoreWithoutAUsableKeyGetsANewOneAndKeepsEverythingElse) {
  loadGame();
  std::map<std::string, Value> before = settings.values();
  before.erase(kInstallKey);
  const std::string good = player.installkey;
  std::string upper = good;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const Value stored[] = {Value(),
                          Value(upper),
                          Value(good.substr(1)),
                          Value(good + "0"),
                          Value(good.substr(1) + "g"),
                          Value(good.substr(1) + "\n"),
                          Value(7)};
  for (const Value& form : stored) {
    SCOPED_TRACE(form.isText() ? form.text() : "no text");
    restart();
    std::vector<std::pair<std::string, Value>> old(before.begin(), before.end());
    old.emplace_back(kInstallKey, form);
    writeStore(old);
    loadGame();
    ASSERT_TRUE(std::regex_match(player.installkey, kKeyShape));
    EXPECT_NE(Value(player.installkey), form);
    std::map<std::string, Value> after = settings.values();
    EXPECT_EQ(after[kInstallKey], Value(player.installkey));
    after.erase(kInstallKey);
    EXPECT_EQ(after, before);
  }
}

TEST_F(InstallKeyTest, TheBoardSeesNoEntryBeforeTheKeyIsInTheClientAndOnDisk) {
  KeyWatchingBoard watching;
  leaderboard::setClient(&watching);
  writeOldStudio();
  loadGame();
  ASSERT_EQ(watching.keysAtAdd.size(), 2u) << "both readings of the save submit the app";
  for (const auto& [client, file] : watching.keysAtAdd) {
    EXPECT_EQ(client, player.installkey);
    EXPECT_EQ(file, player.installkey);
  }
  leaderboard::setClient(&board);
}

// A key the save could not keep would tie the player's entries to a key the next start does
// not know: it is not handed to the client, and that next start makes the one that counts.
TEST_F(InstallKeyTest, AKeyThatCouldNotBeSavedOrMadeIsNotHandedOver) {
  class NoWrites : public files::FileSystem {
   public:
    bool writeTemporary(const std::string&, const std::string&, std::string&, std::string& error) override {
      error = "disk full";
      return false;
    }
  } noWrites;
  writeOldStudio();
  files::setFileSystem(&noWrites);
  loadGame();
  EXPECT_TRUE(std::regex_match(player.installkey, kKeyShape));
  EXPECT_EQ(leaderboard::installKey(), "");
  EXPECT_EQ(board.added.size(), 2u) << "the entries still go out, without a key";
  files::setFileSystem(nullptr);

  rnd::setSecureSource([](unsigned char*, std::size_t) { return false; });
  restart();
  debuglog::take();
  loadGame();
  EXPECT_EQ(player.installkey, "");
  EXPECT_TRUE(settings.get(kInstallKey).isNothing());
  EXPECT_EQ(leaderboard::installKey(), "");
  auto log = debuglog::take();
  EXPECT_NE(std::find(log.begin(), log.end(), "Couldn't make an install key: no secure random source"),
            log.end());

  rnd::setSecureSource(nullptr);
  restart();
  loadGame();
  EXPECT_TRUE(std::regex_match(player.installkey, kKeyShape));
  EXPECT_EQ(leaderboard::installKey(), player.installkey);
}

}  // namespace
}  // namespace coretest
