// libFuzzer target: any bytes as the board's answer to a fetch (see fuzz/board_answer_case.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/board_answer_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::Sandbox box;
  std::string fault = fuzzing::runBoardAnswer(box, data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "board answer: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
