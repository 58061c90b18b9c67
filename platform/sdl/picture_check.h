#pragma once
// Reading a screen picture the way a test looks at it: is anything drawn, and how far is it from
// a picture kept for reference.
#include <SDL.h>

namespace sdlwin {

// Distinct colours in an RGBA32 picture, counted up to `cap` (1: one flat colour, a blank screen).
int distinctColours(SDL_Surface* rgba, int cap);

struct Difference {
  double mean = 0;     // mean absolute difference of every channel, 0..1
  double changed = 0;  // share of pixels where some channel differs by more than an eighth
};
// Both RGBA32 and of the same size; false otherwise.
bool difference(SDL_Surface* a, SDL_Surface* b, Difference& out);

}  // namespace sdlwin
