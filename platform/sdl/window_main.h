#pragma once
// The game in a window: SDL2 draws, plays and feeds the engine. With --drive the headless
// driver's commands come in on standard input as well, on the virtual clock, and `shot FILE`
// saves the screen as a PNG.
#include <functional>

#include "app/options.h"

// Runs until the window closes (or, with --drive, until `quit` or the end of the commands).
// `startContent` opens the first scene once the window and the backend are ready.
int runWindow(const LaunchOptions& o, std::function<void()> startContent);
