#pragma once
// Driver commands only the window build has: `shot FILE` (a PNG of the screen), `compare FILE`
// (how far the screen is from a PNG), `frames N` (N frames drawn, with their times) and `window`
// (the renderer in use and how long after the process started the first frame showed).
#include "platform/sdl/window_backend.h"

namespace sdlwin {

void addWindowCommands(WindowBackend& backend);
// Called once the first frame is on screen.
void noteFirstFrame(SDL_Renderer* renderer);

}  // namespace sdlwin
