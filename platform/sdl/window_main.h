#pragma once
// The game in a window: SDL2 draws, plays and feeds the engine. With `drive` the driver's
// commands come in on standard input as well, on the virtual clock, and `shot FILE` saves the
// screen as a PNG.
#include <functional>
#include <optional>

namespace sdlwin {

struct WindowOptions {
  bool drive = false;                        // commands on standard input, on the virtual clock
  int screenW = 640, screenH = 960;          // device pixels of the screen the game believes it has
  std::optional<long long> launchLocalTime;  // the virtual clock's start (local seconds); now if unset
};

// Runs until the window closes (or, when driven, until `quit` or the end of the commands).
// `startContent` opens the first scene once the window and the backend are ready. Background
// jobs may still be running when it returns: the caller leaves them (tasks.h).
int runWindow(const WindowOptions& options, std::function<void()> startContent);

}  // namespace sdlwin
