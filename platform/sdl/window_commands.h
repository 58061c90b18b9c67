#pragma once
// Driver commands only the window build has: `shot FILE` (a PNG of the screen), `compare FILE`
// (how far the screen is from a PNG) and `frames N` (N frames drawn, with their times).
#include "platform/sdl/window_backend.h"

namespace sdlwin {

void addWindowCommands(WindowBackend& backend);

}  // namespace sdlwin
