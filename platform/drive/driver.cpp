#include "platform/drive/driver.h"

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/device.h"
#include "platform/engine/calls.h"
#include "platform/engine/runtime.h"
#include "platform/log.h"
#include "platform/motion.h"
#include "platform/scene.h"
#include "platform/system.h"
#include "platform/tasks.h"

namespace driver {

namespace {

using nlohmann::json;
using ordered = nlohmann::ordered_json;

Reader g_state, g_saved;
ClockMover g_clock;
std::map<std::string, Command> g_commands;
bool g_quit = false;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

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

// Visible means drawn now: every ancestor shown, inside the screen, and inside any list it
// scrolls in.
bool isShown(const display::Object* o) {
  if (!o->visibleOnScreen()) return false;
  display::Bounds b = o->contentBounds();
  double cx = (b.xMin + b.xMax) / 2, cy = (b.yMin + b.yMax) / 2;
  if (b.xMax < 0 || b.yMax < 0 || b.xMin > display::contentWidth() || b.yMin > display::contentHeight()) {
    return false;
  }
  for (const display::Object* p = o->parent(); p; p = p->parent()) {
    if (p->kind() == display::Kind::ScrollList && !p->contentBounds().contains(cx, cy)) return false;
  }
  return true;
}

void collect(display::Group& g, std::vector<display::Object*>& out) {
  for (size_t i = 0; i < g.numChildren(); ++i) {
    display::Object* c = g.child(i);
    if (!c->isVisible) continue;
    out.push_back(c);
    if (c->kind() == display::Kind::Group || c->kind() == display::Kind::ScrollList) {
      collect(static_cast<display::Group&>(*c), out);
    }
  }
}

// Every shown object in drawing order (last drawn = topmost).
std::vector<display::Object*> drawOrder() {
  std::vector<display::Object*> all, shown;
  collect(display::stage(), all);
  for (auto* o : all) {
    if (isShown(o)) shown.push_back(o);
  }
  return shown;
}

void sortReading(std::vector<display::Object*>& v) {
  std::stable_sort(v.begin(), v.end(), [](display::Object* a, display::Object* b) {
    display::Bounds ba = a->contentBounds(), bb = b->contentBounds();
    if (std::abs(ba.yMin - bb.yMin) > 0.5) return ba.yMin < bb.yMin;
    return ba.xMin < bb.xMin;
  });
}

bool matches(display::Object* o, const std::string& kind, const std::string& what) {
  if (kind == "id") return o->id == what;
  if (kind == "img") {
    return (o->kind() == display::Kind::Image || o->kind() == display::Kind::Sprite) && o->content() == what;
  }
  return (o->kind() == display::Kind::Text || o->kind() == display::Kind::TextField) && o->content() == what;
}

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
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Where each finger is, for press/move/release.
std::map<int, std::pair<double, double>> g_fingers;

void settle() {
  tasks::runPending();
}

json objectJson(display::Object* o) {
  display::Bounds b = o->contentBounds();
  json j = {{"id", o->id},
            {"kind", display::kindName(o->kind())},
            {"bounds",
             {std::round(b.xMin * 10) / 10, std::round(b.yMin * 10) / 10, std::round(b.xMax * 10) / 10,
              std::round(b.yMax * 10) / 10}},
            {"touch", o->hasTouchListener()}};
  std::string c = o->content();
  if (o->kind() == display::Kind::Image || o->kind() == display::Kind::Sprite ||
      o->kind() == display::Kind::Emitter) {
    j["file"] = c;
  } else if (o->kind() == display::Kind::Text || o->kind() == display::Kind::TextField) {
    j["text"] = c;
  }
  return j;
}

std::string run(const std::string& line, ordered& answer) {
  std::istringstream in(line);
  std::string cmd;
  in >> cmd;
  if (cmd.empty()) throw Failure("empty command");
  if (cmd == "wait") {
    double ms = -1;
    if (!(in >> ms) || ms < 0) throw Failure("wait takes milliseconds");
    // Answers of background work count as having arrived before the time runs.
    tasks::drainBackground();
    engine::advance(ms);
    tasks::drainBackground();
    return "";
  }
  if (cmd == "tap") {
    double x, y;
    centre(need(rest(in)), x, y);
    engine::tap(x, y);
    settle();
    return "";
  }
  if (cmd == "press") {
    double x, y;
    centre(need(rest(in)), x, y);
    g_fingers[0] = {x, y};
    engine::touch(display::Touch::Phase::Began, 0, x, y);
    settle();
    return "";
  }
  if (cmd == "move") {
    std::string name;
    double dx = 0, dy = 0;
    if (!(in >> name >> dx >> dy)) throw Failure("move takes ID DX DY");
    auto f = g_fingers.find(0);
    if (f == g_fingers.end()) throw Failure("no finger down");
    f->second.first += dx;
    f->second.second += dy;
    engine::touch(display::Touch::Phase::Moved, 0, f->second.first, f->second.second);
    settle();
    return "";
  }
  if (cmd == "release") {
    auto f = g_fingers.find(0);
    if (f == g_fingers.end()) throw Failure("no finger down");
    engine::touch(display::Touch::Phase::Ended, 0, f->second.first, f->second.second);
    g_fingers.erase(f);
    settle();
    return "";
  }
  if (cmd == "type" || cmd == "erase" || cmd == "enter") {
    display::TextField* field = display::keyboardFocus();
    if (!field) throw Failure("no text field has the focus");
    if (cmd == "type") {
      std::string text = rest(in);
      // One UTF-8 character at a time, one edit event each.
      for (size_t i = 0; i < text.size();) {
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
          n = 4;
        else if (c >= 0xE0)
          n = 3;
        else if (c >= 0xC0)
          n = 2;
        field->typeCharacters(text.substr(i, n));
        i += n;
        if (display::keyboardFocus() != field) break;
      }
    } else if (cmd == "erase") {
      int n = 0;
      if (!(in >> n) || n < 0) throw Failure("erase takes a count");
      field->eraseCharacters(n);
    } else {
      field->submit();
    }
    settle();
    return "";
  }
  if (cmd == "key") {
    std::string k;
    in >> k;
    if (k != "back") throw Failure("only the back key is known");
    answer["handled"] = device::pressBack();
    settle();
    return "";
  }
  if (cmd == "event") {
    std::string e;
    in >> e;
    static const std::map<std::string, systemevents::AppEvent> names = {
        {"start", systemevents::AppEvent::Start},
        {"suspend", systemevents::AppEvent::Suspend},
        {"resume", systemevents::AppEvent::Resume},
        {"exit", systemevents::AppEvent::Exit}};
    auto it = names.find(e);
    if (it == names.end()) throw Failure("event takes start, suspend, resume or exit");
    systemevents::dispatch(it->second);
    settle();
    return "";
  }
  if (cmd == "clock") {
    if (!g_clock) throw Failure("the clock cannot be moved in this build");
    g_clock(rest(in));
    return "";
  }
  if (cmd == "scene") {
    answer["scene"] = scene::currentName();
    json o = json::array();
    if (!scene::overlayName().empty()) o.push_back(scene::overlayName());
    answer["overlays"] = o;
    return "";
  }
  if (cmd == "get" || cmd == "saved") {
    std::string key = rest(in);
    Reader& r = cmd == "get" ? g_state : g_saved;
    if (!r) throw Failure("the game state is not available");
    std::optional<Value> v = r(key);
    if (!v) throw Failure("unknown key " + key);
    answer["value"] = valueJson(*v);
    return "";
  }
  if (cmd == "texts") {
    auto v = visibleObjects();
    json t = json::array();
    for (auto* o : v) {
      if (o->kind() == display::Kind::Text || o->kind() == display::Kind::TextField)
        t.push_back(o->content());
    }
    answer["texts"] = t;
    return "";
  }
  if (cmd == "ids") {
    auto v = visibleObjects();
    json t = json::array();
    for (auto* o : v) {
      if (!o->id.empty()) t.push_back(o->id);
    }
    answer["ids"] = t;
    return "";
  }
  if (cmd == "objects") {
    auto v = visibleObjects();
    json t = json::array();
    for (auto* o : v) t.push_back(objectJson(o));
    answer["objects"] = t;
    return "";
  }
  if (cmd == "log") {
    json t = json::array();
    for (auto& l : debuglog::take()) t.push_back(l);
    answer["lines"] = t;
    return "";
  }
  if (cmd == "calls") {
    json t = json::array();
    for (auto& c : calls::take()) t.push_back(c.kind + ": " + c.detail);
    answer["calls"] = t;
    return "";
  }
  if (cmd == "stats") {
    answer["objects"] = engine::liveObjects();
    answer["timers"] = timers::activeCount();
    answer["transitions"] = transition::activeCount();
    answer["rss_kb"] = residentKilobytes();
    return "";
  }
  if (cmd == "quit") {
    g_quit = true;
    return "";
  }
  auto it = g_commands.find(cmd);
  if (it != g_commands.end()) return it->second(rest(in));
  throw Failure("unknown command " + cmd);
}

}  // namespace

void setStateReader(Reader reader) {
  g_state = std::move(reader);
}
void setSavedReader(Reader reader) {
  g_saved = std::move(reader);
}
void addCommand(const std::string& name, Command command) {
  g_commands[name] = std::move(command);
}
void setClockMover(ClockMover mover) {
  g_clock = std::move(mover);
}
bool quitRequested() {
  return g_quit;
}

std::vector<display::Object*> visibleObjects() {
  auto v = drawOrder();
  sortReading(v);
  return v;
}

display::Object* find(const std::string& name) {
  std::string kind = "id", what = name;
  if (name.rfind("img:", 0) == 0) {
    kind = "img";
    what = name.substr(4);
  } else if (name.rfind("text:", 0) == 0) {
    kind = "text";
    what = name.substr(5);
  }
  int nth = 0;
  auto hash = what.rfind('#');
  if (hash != std::string::npos && hash + 1 < what.size() &&
      std::all_of(what.begin() + hash + 1, what.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    nth = std::stoi(what.substr(hash + 1));
    what = what.substr(0, hash);
  }
  auto order = drawOrder();
  std::vector<display::Object*> hits;
  for (auto* o : order) {
    if (matches(o, kind, what)) hits.push_back(o);
  }
  if (hits.empty()) return nullptr;
  if (nth == 0) return hits.back();  // the topmost
  sortReading(hits);
  return nth <= static_cast<int>(hits.size()) ? hits[nth - 1] : nullptr;
}

std::string execute(const std::string& line) {
  ordered answer;
  try {
    std::string extra = run(line, answer);
    ordered out = {{"ok", true}};
    for (auto& [k, v] : answer.items()) out[k] = v;
    std::string s = out.dump(-1, ' ', false, json::error_handler_t::replace);
    if (!extra.empty()) s = s.substr(0, s.size() - 1) + "," + extra + "}";
    return s;
  } catch (const std::exception& e) {
    ordered out = {{"ok", false}, {"error", e.what()}};
    return out.dump(-1, ' ', false, json::error_handler_t::replace);
  }
}

}  // namespace driver
