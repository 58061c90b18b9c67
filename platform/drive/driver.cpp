/*
 * Turns script lines into actions on the running game and one-line JSON answers. answerLine()
 * filters a line and hands it to execute(), which has run() split off the first word, look it up
 * in the command table and call the handler with the remainder. Touch handlers send the engine
 * finger events and then settle(); query handlers build JSON from what they read. A handler
 * reports trouble by throwing, which execute() turns into an answer with ok false. The finger held
 * down, the background flag and the installed readers persist between commands in globals.
 */
#include "platform/drive/driver.h"

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <stdexcept>

#include "platform/device.h"
#include "platform/engine/calls.h"
#include "platform/engine/runtime.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/scene.h"
#include "platform/shared/scratch_folder.h"
#include "platform/system.h"
#include "platform/tasks.h"

namespace driver {

namespace {

using nlohmann::json;

Reader g_state, g_saved;
ClockMover g_clock;
TimeAway g_away;
bool g_quit = false;
// Between `event suspend` and the next resume or start: the app is in the background.
bool g_background = false;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A whole number goes out as an integer, so 3.0 prints as 3 while 2.5 keeps its fraction; a value
// that is neither number nor text becomes null.
json valueJson(const Value& v) {
  if (v.isNumber()) {
    double n = v.number();
    if (n == static_cast<double>(static_cast<long long>(n)) && std::abs(n) < 9e15)
      return static_cast<long long>(n);
    return n;
  }
  if (v.isText()) return v.text();
  return nullptr;
}

// Skips the spaces after the command word but keeps trailing ones, so "type  ab " passes "ab "; an
// argument of spaces alone becomes empty.
std::string rest(std::istringstream& in) {
  std::string r;
  std::getline(in, r);
  size_t s = r.find_first_not_of(' ');
  return s == std::string::npos ? "" : r.substr(s);
}

display::Object* need(const std::string& name) {
  display::Object* o = find(name);
  if (!o) throw Failure("no visible object " + name);
  return o;
}

void centre(display::Object* o, double& x, double& y) {
  display::Bounds b = o->contentBounds();
  x = (b.xMin + b.xMax) / 2;
  y = (b.yMin + b.yMax) / 2;
}

// Resident memory of this process, from /proc (0 where there is none).
long residentKilobytes() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  if (!(statm >> pages >> resident)) return 0;
  // statm counts pages: with 4096-byte pages, 250 resident pages give 250 * 4 = 1000 kilobytes.
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Where each finger is, for press/move/release.
std::map<int, std::pair<double, double>> g_fingers;

// Input handlers call this before they answer, so that pending tasks have had their run by the
// time the script sends its next line.
void settle() {
  tasks::runPending();
}

// Rounds to a tenth of a point, in the order xMin, yMin, xMax, yMax: 12.34 becomes 123.4, then
// 123, then 12.3.
json boundsJson(const display::Bounds& b) {
  return {std::round(b.xMin * 10) / 10, std::round(b.yMin * 10) / 10, std::round(b.xMax * 10) / 10,
          std::round(b.yMax * 10) / 10};
}

// `touchArea`: where a touch reaches the object now, when one can.
json objectJson(display::Object* o, const display::Bounds* touchArea) {
  json j = {{"id", o->id},
            {"kind", display::kindName(o->kind())},
            {"bounds", boundsJson(o->contentBounds())},
            {"touch", o->hasTouchListener()}};
  if (touchArea) j["touch_area"] = boundsJson(*touchArea);
  std::string c = o->content();
  if (o->kind() == display::Kind::Image || o->kind() == display::Kind::Sprite ||
      o->kind() == display::Kind::Emitter) {
    j["file"] = c;
  } else if (o->kind() == display::Kind::Text || o->kind() == display::Kind::TextField) {
    j["text"] = c;
  }
  return j;
}

display::TextField& focusedField() {
  display::TextField* field = display::keyboardFocus();
  if (!field) throw Failure("no text field has the focus");
  return *field;
}

Answer listOf(const std::vector<std::string>& items) {
  Answer t = Answer::array();
  for (const auto& i : items) t.push_back(i);
  return t;
}

Answer waitFor(const std::string& args) {
  std::istringstream in(args);
  double ms = -1;
  if (!(in >> ms) || ms < 0) throw Failure("wait takes milliseconds");
  // Answers of background work count as having arrived before the time runs.
  tasks::drainBackground();
  if (g_background && g_away) {
    g_away(ms);
    return {};
  }
  engine::advance(ms);
  tasks::drainBackground();
  return {};
}

Answer tap(const std::string& name) {
  double x, y;
  // need() throws before a touch is sent when the name finds nothing. The touch goes to the middle
  // of the object's content bounds, so whatever lies on top there may take it instead.
  centre(need(name), x, y);
  engine::tap(x, y);
  settle();
  return {};
}

Answer press(const std::string& name) {
  double x, y;
  centre(need(name), x, y);
  // The position is kept so that move can add to it: a press at (100, 200) followed by two moves
  // of 10 0 ends at (120, 200).
  g_fingers[0] = {x, y};
  engine::touch(display::Touch::Phase::Began, 0, x, y);
  settle();
  return {};
}

Answer moveFinger(const std::string& args) {
  std::istringstream in(args);
  std::string name;
  double dx = 0, dy = 0;
  if (!(in >> name >> dx >> dy)) throw Failure("move takes ID DX DY");
  auto f = g_fingers.find(0);
  if (f == g_fingers.end()) throw Failure("no finger down");
  f->second.first += dx;
  f->second.second += dy;
  engine::touch(display::Touch::Phase::Moved, 0, f->second.first, f->second.second);
  settle();
  return {};
}

Answer release(const std::string&) {
  auto f = g_fingers.find(0);
  if (f == g_fingers.end()) throw Failure("no finger down");
  engine::touch(display::Touch::Phase::Ended, 0, f->second.first, f->second.second);
  // Erased only after the touch is sent, since f supplies its coordinates; a second release then
  // fails with "no finger down".
  g_fingers.erase(f);
  settle();
  return {};
}

Answer type(const std::string& text) {
  engine::typeInto(focusedField(), text);
  settle();
  return {};
}

Answer erase(const std::string& args) {
  display::TextField& field = focusedField();
  std::istringstream in(args);
  int n = 0;
  if (!(in >> n) || n < 0) throw Failure("erase takes a count");
  field.eraseCharacters(n);
  settle();
  return {};
}

Answer enter(const std::string&) {
  focusedField().submit();
  settle();
  return {};
}

Answer key(const std::string& args) {
  std::string k;
  std::istringstream(args) >> k;
  if (k != "back") throw Failure("only the back key is known");
  Answer answer = {{"handled", device::pressBack()}};
  settle();
  return answer;
}

Answer event(const std::string& args) {
  std::string e;
  std::istringstream(args) >> e;
  static const std::map<std::string, systemevents::AppEvent> names = {
      {"start", systemevents::AppEvent::Start},
      {"suspend", systemevents::AppEvent::Suspend},
      {"resume", systemevents::AppEvent::Resume},
      {"exit", systemevents::AppEvent::Exit}};
  auto it = names.find(e);
  if (it == names.end()) throw Failure("event takes start, suspend, resume or exit");
  // Suspend sets the flag, start and resume clear it, and exit leaves it as it was; wait reads it
  // to choose how the time passes.
  if (it->second != systemevents::AppEvent::Exit)
    g_background = it->second == systemevents::AppEvent::Suspend;
  systemevents::dispatch(it->second);
  settle();
  return {};
}

Answer moveClock(const std::string& how) {
  if (!g_clock) throw Failure("the clock cannot be moved in this build");
  g_clock(how);
  return {};
}

Answer currentScene(const std::string&) {
  std::vector<std::string> overlays;
  if (!scene::overlayName().empty()) overlays.push_back(scene::overlayName());
  return {{"scene", scene::currentName()}, {"overlays", listOf(overlays)}};
}

// Captures the global by reference, not by value: the command table is built once, possibly before
// the setters run, and a copy made then would stay empty. Both readers passed here have static
// storage, so the reference stays valid.
Command readWith(Reader& reader) {
  return [&reader](const std::string& key) -> Answer {
    if (!reader) throw Failure("the game state is not available");
    std::optional<Value> v = reader(key);
    // An unknown key is an error, but a known key with an absent value still succeeds and answers
    // null through valueJson().
    if (!v) throw Failure("unknown key " + key);
    return {{"value", valueJson(*v)}};
  };
}

Answer texts(const std::string&) {
  std::vector<std::string> t;
  for (auto* o : visibleObjects()) {
    if (o->kind() == display::Kind::Text || o->kind() == display::Kind::TextField) t.push_back(o->content());
  }
  return {{"texts", listOf(t)}};
}

Answer ids(const std::string&) {
  std::vector<std::string> t;
  for (auto* o : visibleObjects()) {
    if (!o->id.empty()) t.push_back(o->id);
  }
  return {{"ids", listOf(t)}};
}

Answer objects(const std::string&) {
  // Keyed by pointer to join the touch areas to the visible objects; an object with no entry gets
  // no touch_area member.
  std::map<const display::Object*, display::Bounds> areas;
  for (const engine::TouchArea& a : engine::touchAreas()) areas[a.object] = a.area;
  json t = json::array();
  for (auto* o : visibleObjects()) {
    auto area = areas.find(o);
    t.push_back(objectJson(o, area == areas.end() ? nullptr : &area->second));
  }
  return {{"objects", t}};
}

Answer logLines(const std::string&) {
  return {{"lines", listOf(debuglog::take())}};
}

Answer platformCalls(const std::string&) {
  std::vector<std::string> t;
  for (auto& c : calls::take()) t.push_back(c.kind + ": " + c.detail);
  return {{"calls", listOf(t)}};
}

Answer stats(const std::string&) {
  return {{"objects", engine::liveObjects()},
          {"timers", timers::activeCount()},
          {"transitions", transition::activeCount()},
          {"rss_kb", residentKilobytes()}};
}

Answer quit(const std::string&) {
  g_quit = true;
  return {};
}

// Every command by name: the driver's own here, and those a backend or stand-in adds.
std::map<std::string, Command>& commands() {
  // Built on the first call, so addCommand() can run before or after the first command line; a
  // name added again replaces the earlier handler, built-in ones included.
  static std::map<std::string, Command> table = {
      {"wait", waitFor},
      {"tap", tap},
      {"press", press},
      {"move", moveFinger},
      {"release", release},
      {"type", type},
      {"erase", erase},
      {"enter", enter},
      {"key", key},
      {"event", event},
      {"clock", moveClock},
      {"scene", currentScene},
      {"get", readWith(g_state)},
      {"saved", readWith(g_saved)},
      {"texts", texts},
      {"ids", ids},
      {"objects", objects},
      {"log", logLines},
      {"calls", platformCalls},
      {"stats", stats},
      {"quit", quit},
  };
  return table;
}

Answer run(const std::string& line) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd.empty()) throw Failure("empty command");
  auto it = commands().find(cmd);
  if (it == commands().end()) throw Failure("unknown command " + cmd);
  return it->second(rest(in));
}

}  // namespace

void setStateReader(Reader reader) {
  g_state = std::move(reader);
}
void setSavedReader(Reader reader) {
  g_saved = std::move(reader);
}
void addCommand(const std::string& name, Command command) {
  commands()[name] = std::move(command);
}
void setClockMover(ClockMover mover) {
  g_clock = std::move(mover);
}
void setTimeAway(TimeAway away) {
  g_away = std::move(away);
}
bool quitRequested() {
  return g_quit;
}
void reset() {
  g_fingers.clear();
  g_quit = false;
  g_background = false;
}

std::string execute(const std::string& line) {
  Answer out;
  try {
    Answer members = run(line);
    // Starts from ok so that it leads the line, as Answer keeps insertion order. A handler that
    // returns {} adds no members, which leaves {"ok":true}.
    out = {{"ok", true}};
    for (auto& [k, v] : members.items()) out[k] = v;
  } catch (const std::exception& e) {
    out = {{"ok", false}, {"error", e.what()}};
  }
  // Text that is not UTF-8 (a player's typing, a file name) still makes valid JSON.
  return out.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool answerLine(std::string line, std::ostream& out) {
  // Dropped before the empty test, so a blank line from a CRLF script is skipped too.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty() || line[0] == '#') return false;
  out << execute(line) << std::endl;
  if (quitRequested()) {
    // _Exit runs no destructors or exit handlers, so the scratch folder has to go first. It need
    // not flush streams either, which is why the answer above must already be flushed by
    // std::endl.
    files::removeScratchDocuments();
    std::_Exit(0);  // as the platform would: no exit event
  }
  return true;
}

}  // namespace driver
