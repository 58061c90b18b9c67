// Every asset the game's code names as a whole file name is shipped: an "art/....png" literal
// must be in the art manifest, and a sound, effect or loading image must lie in assets/.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "assets/asset_manifest.h"

namespace {

namespace fs = std::filesystem;

// Literals of whole file names in the game and platform sources. Names built from a prefix and
// a number ("art/symbol" + n) are not whole literals and are checked by the manifest test.
std::vector<std::pair<std::string, std::string>> namedFiles() {
  static const std::regex literal(R"re("((?:art/)?[a-z0-9_]+\.(?:png|mp3|json|caf|ttf))")re");
  std::vector<std::pair<std::string, std::string>> found;
  for (const char* folder : {"core", "economy", "making", "dashboard", "progression", "charts", "frontend",
                             "start", "platform/services", "app"}) {
    for (auto& entry : fs::recursive_directory_iterator(assets_test::sourceDir() / folder)) {
      if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
      std::ifstream in(entry.path());
      std::stringstream text;
      text << in.rdbuf();
      std::string s = text.str();
      for (std::sregex_iterator it(s.begin(), s.end(), literal), end; it != end; ++it) {
        found.emplace_back((*it)[1].str(),
                           entry.path().lexically_relative(assets_test::sourceDir()).string());
      }
    }
  }
  return found;
}

}  // namespace

TEST(CodeNamesTest, EveryFileTheCodeNamesIsShipped) {
  const auto manifest = assets_test::assetManifest();
  // Files the game writes or reads in the documents folder, not assets.
  const std::set<std::string> documents = {"settings.json", "settings-unreadable.json"};
  auto named = namedFiles();
  ASSERT_GT(named.size(), 50u) << "the scan found almost nothing: has the code moved?";
  for (const auto& [name, where] : named) {
    if (documents.count(name)) continue;
    if (name.rfind("art/", 0) == 0) {
      EXPECT_TRUE(manifest.count(name)) << where << " names " << name << ", which the art tools do not make";
    } else {
      EXPECT_TRUE(manifest.count(name) || fs::exists(assets_test::assetsDir() / name))
          << where << " names " << name << ", which is not in assets/";
    }
  }
}
