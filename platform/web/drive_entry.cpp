// `ovrelund.drive(line)`: the driver's commands from the page's script, answered with the same
// JSON as `ovrelund --headless` (platform/web/js/page.js wraps it).
#include <emscripten.h>

#include <string>

#include "platform/drive/driver.h"
#include "platform/web/page_js.h"
#include "platform/web/page_main.h"
#include "platform/web/page_state.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* ovr_drive(const char* line) {
  static std::string answer;
  std::string l = line ? line : "";
  if (!l.empty() && l.back() == '\r') l.pop_back();
  auto* p = webpage::page();
  if (p && p->exited) return R"({"ok":false,"error":"the game has ended: reload the page"})";
  // In plain play the command is an input like a touch: timed from now, however long the loop slept.
  webpage::beforeEvent();
  answer = driver::execute(l);
  if (!p) return answer.c_str();
  // Whatever the command changed is painted at the next display frame.
  ovr_wake();
  if (driver::quitRequested()) {
    // As the platform would end it: no exit event, nothing more runs.
    p->exited = true;
    EM_ASM({ Module['ovr'].closed(); });
  }
  return answer.c_str();
}
