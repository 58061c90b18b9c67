// Inputs the fuzzers found, kept in fuzz/corpus/, each with the fault it showed.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/save_loader_case.h"

namespace {

std::string corpusInput(const std::string& target, const std::string& name) {
  std::ifstream in(std::string(OVRELUND_SOURCE_DIR) + "/fuzz/corpus/" + target + "/" + name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A shop flag of 1e300 and a feature count of -2^32-1: the catalogue's reader cast them to int
// before checking their range, which is undefined (the sanitizer build stopped on it).
TEST(FuzzFinds, ShopCountsBeyondIntReadAsAbsentAndAreWrittenBack) {
  std::string input = corpusInput("save_loader", "shop_count_beyond_int");
  ASSERT_FALSE(input.empty());
  fuzzing::Sandbox box;
  EXPECT_EQ(fuzzing::runSaveLoader(box, reinterpret_cast<const uint8_t*>(input.data()), input.size()), "");
  EXPECT_EQ(player.items[3], 0);
  EXPECT_EQ(player.catfeatures[2], 3);
  EXPECT_EQ(settings.get("player.items[3]"), Value(0));
  EXPECT_EQ(settings.get("player.catfeatures[2]"), Value(3));
}

}  // namespace
