// `ovrelund.drive(line)`: the driver's commands from the page's script, answered with the same
// JSON as `ovrelund --headless` (platform/web/js/page.js wraps it).
#include <emscripten.h>

#include <string>

#include "platform/drive/driver.h"
#include "platform/web/page_state.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* ovr_drive(const char* line) {
  static std::string answer;
  std::string l = line ? line : "";
  if (!l.empty() && l.back() == '\r') l.pop_back();
  answer = driver::execute(l);
  // Whatever the command did shows at the next animation frame.
  if (auto* p = webpage::page()) p->backend->invalidate();
  return answer.c_str();
}
