/*
 * Reads RGBA32 surfaces byte by byte, to count the colours in one or to measure how far two
 * differ. Rows are found through the pitch, as a surface may pad them, and surfaces are locked
 * after the checks, so an early return leaves none locked.
 */
#include "platform/sdl/picture_check.h"

#include <cstdint>
#include <cstdlib>
#include <unordered_set>

namespace sdlwin {

namespace {
const uint8_t* row(SDL_Surface* s, int y) {
  return static_cast<const uint8_t*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch;
}
}  // namespace

int distinctColours(SDL_Surface* s, int cap) {
  if (!s || s->format->format != SDL_PIXELFORMAT_RGBA32) return 0;
  std::unordered_set<uint32_t> seen;
  SDL_LockSurface(s);
  // Both loops test the cap, so with a cap of 2 the count ends at the second colour found.
  for (int y = 0; y < s->h && static_cast<int>(seen.size()) < cap; ++y) {
    const uint8_t* p = row(s, y);
    for (int x = 0; x < s->w && static_cast<int>(seen.size()) < cap; ++x, p += 4) {
      seen.insert(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
  }
  SDL_UnlockSurface(s);
  return static_cast<int>(seen.size());
}

bool difference(SDL_Surface* a, SDL_Surface* b, Difference& out) {
  if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != SDL_PIXELFORMAT_RGBA32 ||
      b->format->format != SDL_PIXELFORMAT_RGBA32 || a->w == 0 || a->h == 0) {
    return false;
  }
  SDL_LockSurface(a);
  SDL_LockSurface(b);
  uint64_t sum = 0, changed = 0;
  for (int y = 0; y < a->h; ++y) {
    const uint8_t *p = row(a, y), *q = row(b, y);
    for (int x = 0; x < a->w; ++x, p += 4, q += 4) {
      int worst = 0;
      for (int c = 0; c < 4; ++c) {
        int d = std::abs(int(p[c]) - int(q[c]));
        sum += static_cast<uint64_t>(d);
        if (d > worst) worst = d;
      }
      // A channel step of 32 does not count as changed, one of 33 does.
      if (worst > 32) ++changed;
    }
  }
  SDL_UnlockSurface(b);
  SDL_UnlockSurface(a);
  double pixels = static_cast<double>(a->w) * a->h;
  // A pixel adds at most 4 * 255, so clear black against opaque white gives a mean of 1.
  out.mean = sum / (pixels * 4 * 255);
  out.changed = changed / pixels;
  return true;
}

}  // namespace sdlwin
