#pragma once
// Text through SDL2_ttf: measuring in points and drawing from textures kept by what they show,
// so a text that stays the same is rendered once.
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <string>

#include "platform/display.h"
#include "platform/sdl/lru_budget.h"

namespace sdlwin {

class TextCache {
 public:
  // `pixelsPerPoint`: how many target pixels one content point covers.
  TextCache(SDL_Renderer* renderer, double pixelsPerPoint, size_t budgetBytes);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  display::Size measure(const std::string& text, const std::string& font, double size, double wrapWidth);
  // White glyphs on clear, to be coloured when drawn; nullptr for an empty text or a missing font.
  CachedTexture* texture(const std::string& text, const std::string& font, double size, double wrapWidth,
                         display::Align align, long long frame);
  double pixelsPerPoint() const { return ppp_; }
  size_t bytes() const { return lru_.bytes(); }
  // Measuring needs no renderer; drawing does.
  void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }

 private:
  TTF_Font* fontFor(const std::string& font, int px);
  SDL_Surface* render(TTF_Font* f, const std::string& text, int wrapPx, display::Align align);
  std::string key(const std::string& text, const std::string& font, int px, int wrapPx, display::Align a);

  SDL_Renderer* renderer_;
  double ppp_;
  TextureLru lru_;
  std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// The font file a font name stands for: the game names its font by file on Android and by
// family name on iOS; both are the one font in the assets.
std::string fontFile(const std::string& font);

}  // namespace sdlwin
