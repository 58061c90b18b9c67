// `ovrelund.drive(line)`: the driver's commands from the page's script, answered with the same
// JSON as `ovrelund --headless` (platform/web/js/page.js wraps it).
#include <emscripten.h>

#include <string>

#include "platform/device.h"
#include "platform/drive/driver.h"
#include "platform/engine/runtime.h"
#include "platform/web/page_js.h"
#include "platform/web/page_main.h"
#include "platform/web/page_state.h"

extern "C" EMSCRIPTEN_KEEPALIVE const char* ovr_drive(const char* line) {
  static std::string answer;
  std::string l = line ? line : "";
  if (!l.empty() && l.back() == '\r') l.pop_back();
  auto* p = webpage::page();
  if (p && p->exited) return R"({"ok":false,"error":"the game has ended: reload the page"})";
  if (!p) return (answer = driver::execute(l)).c_str();
  // In plain play a command is an input like a touch: timed from now, however long the loop slept.
  double due = engine::nextDue();
  webpage::beforeEvent();
  answer = driver::execute(l);
  // What it changed shows at once; the loop is woken only when it brought work forward, so that
  // a script reading the game (`get`, `scene`) leaves the page asleep.
  p->backend->showChanges();
  if (webpage::closeIfAsked()) return answer.c_str();
  // An import restarts the game at the loop's next turn.
  if (device::restartRequested() || (!p->drive && engine::nextDue() < due)) ovr_wake();
  if (driver::quitRequested()) {
    // As the platform would end it: no exit event, nothing more runs.
    p->exited = true;
    ovr_page_closed();
  }
  return answer.c_str();
}
