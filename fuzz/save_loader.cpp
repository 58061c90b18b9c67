// libFuzzer target: any bytes as the saved game (see fuzz/save_loader_case.h).
#include <cstdio>
#include <cstdlib>

#include "fuzz/save_loader_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzzing::Sandbox box;
  std::string fault = fuzzing::runSaveLoader(box, data, size);
  if (!fault.empty()) {
    std::fprintf(stderr, "save loader: %s\n", fault.c_str());
    std::abort();
  }
  return 0;
}
