// Every input kept in fuzz/corpus/ (the seeds and whatever once failed), replayed through the
// same cases the fuzz targets run, so that every build, not only the fuzzing one, holds them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/board_answer_case.h"
#include "fuzz/save_loader_case.h"

namespace {

using Case = std::string (*)(fuzzing::Sandbox&, const uint8_t*, std::size_t);

std::vector<std::filesystem::path> corpus(const std::string& target) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry :
       std::filesystem::directory_iterator(std::string(OVRELUND_SOURCE_DIR) + "/fuzz/corpus/" + target)) {
    if (entry.is_regular_file()) out.push_back(entry.path());
  }
  return out;
}

void replay(const std::string& target, Case run) {
  auto inputs = corpus(target);
  ASSERT_FALSE(inputs.empty()) << "no corpus for " << target;
  fuzzing::Sandbox box;
  for (const auto& path : inputs) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(run(box, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), "") << path;
  }
}

TEST(FuzzCorpus, SaveLoaderInputsHold) {
  replay("save_loader", fuzzing::runSaveLoader);
}

TEST(FuzzCorpus, BoardAnswerInputsHold) {
  replay("board_answer", fuzzing::runBoardAnswer);
}

}  // namespace
