#include "platform/sdl/image_cache.h"

#include <SDL_image.h>

#include <cstdint>
#include <cstdio>

#include "platform/files.h"

namespace sdlwin {

SDL_Surface* loadPicture(const std::string& path) {
  // Only a plain file, opened without waiting: an icon's name in the documents folder may hold
  // anything, a named pipe among them.
  std::string ignored;
  std::FILE* f = files::openPlainFile(path, ignored);
  if (!f) return nullptr;
  SDL_RWops* rw = SDL_RWFromFP(f, SDL_TRUE);
  if (!rw) {
    std::fclose(f);
    return nullptr;
  }
  return IMG_Load_RW(rw, 1);
}

SDL_Surface* loadRgba(const std::string& path) {
  SDL_Surface* raw = loadPicture(path);
  if (!raw) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(raw);
  return rgba;
}

void applyMask(SDL_Surface* picture, SDL_Surface* mask) {
  SDL_Surface* fitted = SDL_CreateRGBSurfaceWithFormat(0, picture->w, picture->h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!fitted) return;
  SDL_SetSurfaceBlendMode(mask, SDL_BLENDMODE_NONE);
  SDL_BlitScaled(mask, nullptr, fitted, nullptr);
  SDL_LockSurface(picture);
  SDL_LockSurface(fitted);
  for (int y = 0; y < picture->h; ++y) {
    auto* p = static_cast<uint8_t*>(picture->pixels) + y * picture->pitch;
    auto* m = static_cast<const uint8_t*>(fitted->pixels) + y * fitted->pitch;
    for (int x = 0; x < picture->w; ++x, p += 4, m += 4) {
      // Brightness of the mask (RGBA32 is R, G, B, A in memory), weighted by its own alpha.
      unsigned lum = (m[0] * 77u + m[1] * 150u + m[2] * 29u) >> 8;
      p[3] = static_cast<uint8_t>(p[3] * lum * m[3] / (255u * 255u));
    }
  }
  SDL_UnlockSurface(fitted);
  SDL_UnlockSurface(picture);
  SDL_FreeSurface(fitted);
}

CachedTexture* ImageCache::get(const std::string& path, const std::string& maskPath, long long frame) {
  std::string key = maskPath.empty() ? path : path + "\n" + maskPath;
  if (!renderer_) return nullptr;
  if (CachedTexture* hit = lru_.find(key, frame)) return hit->texture ? hit : nullptr;
  SDL_Surface* s = loadRgba(path);
  CachedTexture e;
  if (s) {
    if (!maskPath.empty()) {
      if (SDL_Surface* m = loadRgba(maskPath)) {
        applyMask(s, m);
        SDL_FreeSurface(m);
      }
    }
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.w = s->w;
    e.h = s->h;
    SDL_FreeSurface(s);
    if (e.texture) SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  }
  // A missing file is remembered too, so a broken name costs one failed read, not one a frame.
  CachedTexture* added = lru_.add(key, e, frame);
  return added->texture ? added : nullptr;
}

void ImageCache::forget(const std::string& path) {
  lru_.erase(path);
  lru_.eraseWithPrefix(path + "\n");
}

}  // namespace sdlwin
