#pragma once
// Pictures from files as textures, decoded once and kept while the budget allows; a masked
// picture is its own texture (the mask's brightness times the picture's alpha).
#include <SDL.h>

#include <string>

#include "platform/sdl/lru_budget.h"

namespace sdlwin {

class ImageCache {
 public:
  ImageCache(SDL_Renderer* renderer, size_t budgetBytes) : renderer_(renderer), lru_(budgetBytes) {}
  // `path` and `maskPath` are full paths ("" = no mask); nullptr when the file cannot be read.
  CachedTexture* get(const std::string& path, const std::string& maskPath, long long frame);
  // A file rewritten on disk (a saved icon): the next get() reads it again.
  void forget(const std::string& path);
  size_t bytes() const { return lru_.bytes(); }
  void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }

 private:
  SDL_Renderer* renderer_;
  TextureLru lru_;
};

// Decodes a picture file as it is; nullptr on failure, and for anything but a plain file.
SDL_Surface* loadPicture(const std::string& path);
// Decodes a picture file into 32-bit RGBA pixels; nullptr on failure.
SDL_Surface* loadRgba(const std::string& path);
// Multiplies each pixel's alpha by the brightness of `mask` stretched over the picture.
void applyMask(SDL_Surface* picture, SDL_Surface* mask);

}  // namespace sdlwin
