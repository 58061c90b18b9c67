/*
 * Registers the window build's driver commands and keeps the facts about the first frame that one
 * of them reports. The handlers that need the screen hold the backend by reference, so it must
 * outlive their use. Pictures come back from the backend as surfaces the handler has to free, and
 * are then saved, measured or compared. A handler reports failure by throwing a runtime_error and
 * success by returning named values.
 */
#include "platform/sdl/window_commands.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/drive/driver.h"
#include "platform/engine/runtime.h"
#include "platform/sdl/image_cache.h"
#include "platform/sdl/input.h"
#include "platform/sdl/picture_check.h"

namespace sdlwin {

namespace {

// Timings and differences to four places, which is all a comparison needs.
double fixed(double v) {
  // For example 0.123456 becomes 1234.56, rounds to 1235 and comes back as 0.1235.
  return std::round(v * 10000) / 10000;
}

// Owns one surface, which may be null, and frees it on every way out of a handler, including a
// throw. Copying is deleted because two owners would free the same surface twice.
struct Picture {
  SDL_Surface* s;
  explicit Picture(SDL_Surface* surface) : s(surface) {}
  ~Picture() {
    if (s) SDL_FreeSurface(s);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

// Milliseconds since this process started, from the kernel's own record of its start.
double msSinceProcessStart() {
  std::ifstream stat("/proc/self/stat"), up("/proc/uptime");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  double uptime = 0;
  auto close = text.rfind(')');  // the name in brackets may hold spaces
  if (close == std::string::npos || !(up >> uptime)) return -1;
  // Skipping the bracket and the space after it makes the first word read field 3 of the line,
  // which is why the count starts at 3.
  std::istringstream fields(text.substr(close + 2));
  std::string f;
  for (int i = 3; i <= 22 && fields >> f; ++i) {
    // Field 22 is the start time in clock ticks since boot, the same origin as the uptime. With
    // 100 ticks a second, an uptime of 500.25 and a start of 50000 give 250 ms.
    if (i == 22) return (uptime - std::stod(f) / static_cast<double>(sysconf(_SC_CLK_TCK))) * 1000;
  }
  return -1;
}

// Stays -1 until noteFirstFrame runs, and also when the kernel's record could not be read.
double g_firstFrameMs = -1;
std::string g_renderer;

}  // namespace

void noteFirstFrame(SDL_Renderer* renderer) {
  g_firstFrameMs = msSinceProcessStart();
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) == 0) g_renderer = info.name;
}

void addWindowCommands(WindowBackend& backend) {
  driver::addCommand("shot", [&backend](const std::string& file) -> driver::Answer {
    if (file.empty()) throw std::runtime_error("shot takes a file name");
    Picture screen(backend.screenPixels());
    if (!screen.s) throw std::runtime_error(std::string("cannot read the screen: ") + SDL_GetError());
    std::string error;
    if (!writePng(screen.s, file, error)) throw std::runtime_error(error);
    return {{"file", file},
            {"width", screen.s->w},
            {"height", screen.s->h},
            {"colours", distinctColours(screen.s, 256)}};
  });
  driver::addCommand("compare", [&backend](const std::string& file) -> driver::Answer {
    if (file.empty()) throw std::runtime_error("compare takes a file name");
    // The file is read first, so an unreadable one fails before the screen is drawn for it.
    Picture reference(loadRgba(file));
    if (!reference.s) throw std::runtime_error("cannot read the picture " + file);
    Picture screen(backend.screenPixels());
    Difference d;
    if (!difference(screen.s, reference.s, d)) {
      throw std::runtime_error("the picture is not the size of the screen: " + file);
    }
    return {{"difference", fixed(d.mean)}, {"changed", fixed(d.changed)}};
  });
  // Whether painting only what changed gives the picture painting everything gives.
  driver::addCommand("repaint", [&backend](const std::string&) -> driver::Answer {
    int box[4] = {0, 0, 0, 0};
    long long differing = backend.repaintDifference(box);
    if (differing < 0) throw std::runtime_error(std::string("cannot read the screen: ") + SDL_GetError());
    driver::Answer a{
        {"differing", differing},
        {"pixels", static_cast<long long>(engine::screenPixelWidth()) * engine::screenPixelHeight()}};
    // The box is reported only when some pixel differs; otherwise there is no area to name.
    if (differing > 0) a["where"] = {box[0], box[1], box[2], box[3]};
    return a;
  });
  // The mouse wheel over an object: `wheel NAME NOTCHES` (negative: down the list).
  driver::addCommand("wheel", [](const std::string& args) -> driver::Answer {
    std::istringstream in(args);
    std::string name;
    double notches = 0;
    if (!(in >> name >> notches)) throw std::runtime_error("wheel takes a name and a count of notches");
    display::Object* o = driver::find(name);
    if (!o) throw std::runtime_error("no visible object " + name);
    // The wheel turns at the middle of the object's bounds: an xMin of 100 and an xMax of 300 give
    // x = 200.
    display::Bounds b = o->contentBounds();
    return {{"scrolled", wheelAt((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2, notches)}};
  });
  driver::addCommand("window", [](const std::string&) -> driver::Answer {
    return {{"renderer", g_renderer}, {"first_frame_ms", fixed(g_firstFrameMs)}};
  });
  // For the window benchmark: N frames of virtual time, each one drawn and shown.
  driver::addCommand("frames", [&backend](const std::string& args) -> driver::Answer {
    char* end = nullptr;
    long n = std::strtol(args.c_str(), &end, 10);
    // A character left after the number, as in "12x", is refused, and so is a count outside 1 to
    // 100000.
    if (args.empty() || !end || *end || n < 1 || n > 100000) throw std::runtime_error("frames takes a count");
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(n));
    for (long i = 0; i < n; ++i) {
      // The real counter times the game's step and the drawing together, though the game's own
      // time is virtual.
      Uint64 t0 = SDL_GetPerformanceCounter();
      engine::advance(engine::kFrameMs);
      backend.drawNow();
      ms.push_back(static_cast<double>(SDL_GetPerformanceCounter() - t0) * 1000.0 /
                   static_cast<double>(SDL_GetPerformanceFrequency()));
    }
    std::sort(ms.begin(), ms.end());
    // Needs the sorted times. The index is cut to a whole number: of 10 frames, 0.5 picks index 5,
    // the sixth fastest. The min keeps it inside the list.
    auto at = [&](double q) { return ms[std::min(ms.size() - 1, static_cast<size_t>(q * ms.size()))]; };
    return {{"frames", n},
            {"median_ms", fixed(at(0.5))},
            {"p95_ms", fixed(at(0.95))},
            {"budget_share", fixed(at(0.5) / engine::kFrameMs)}};
  });
}

}  // namespace sdlwin
