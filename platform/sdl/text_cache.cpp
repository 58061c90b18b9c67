/*
 * Turns text into sizes in points and into textures, using fonts opened at whole pixel sizes.
 * measure() and texture() round the size and the wrap width to pixels in the same way and build
 * their keys alike, so a layout rendered for measuring can serve a later draw. An entry may start
 * as a surface alone and gets its texture when drawn, the step that needs a renderer. Opened fonts
 * are kept until the destructor.
 */
#include "platform/sdl/text_cache.h"

#include <cmath>

#include "platform/files.h"

namespace sdlwin {

namespace {
constexpr const char* kDefaultFont = "chava.regular.ttf";

int ttfAlign(display::Align a) {
  switch (a) {
    case display::Align::Center:
      return TTF_WRAPPED_ALIGN_CENTER;
    case display::Align::Right:
      return TTF_WRAPPED_ALIGN_RIGHT;
    case display::Align::Left:
      break;
  }
  return TTF_WRAPPED_ALIGN_LEFT;
}
}  // namespace

std::string fontFile(const std::string& font) {
  // The name must be longer than the bare suffix and its file must exist. A family name without
  // the suffix, or a missing file, falls through to the default font.
  if (font.size() > 4 && font.compare(font.size() - 4, 4, ".ttf") == 0 &&
      files::fileSystem().exists(files::resourcePath(font))) {
    return files::resourcePath(font);
  }
  return files::resourcePath(kDefaultFont);
}

TextCache::TextCache(SDL_Renderer* renderer, double pixelsPerPoint, size_t budgetBytes)
    : renderer_(renderer), ppp_(pixelsPerPoint > 0 ? pixelsPerPoint : 1), lru_(budgetBytes) {}

TextCache::~TextCache() {
  lru_.clear();
  for (auto& [k, f] : fonts_) {
    // Null entries stand for fonts that could not be opened.
    if (f) TTF_CloseFont(f);
  }
}

TTF_Font* TextCache::fontFor(const std::string& font, int px) {
  std::string file = fontFile(font);
  auto k = std::make_pair(file, px);
  auto it = fonts_.find(k);
  if (it != fonts_.end()) return it->second;
  TTF_Font* f = TTF_OpenFont(file.c_str(), px);
  fonts_[k] = f;  // a font that failed to open is not retried every frame
  return f;
}

std::string TextCache::key(const std::string& text, const std::string& font, int px, int wrapPx,
                           display::Align a) {
  // The text may hold newlines itself, so it goes last, where they cannot be mistaken for the
  // separators.
  return font + "\n" + std::to_string(px) + "\n" + std::to_string(wrapPx) + "\n" +
         std::to_string(static_cast<int>(a)) + "\n" + text;
}

SDL_Surface* TextCache::render(TTF_Font* f, const std::string& text, int wrapPx, display::Align align) {
  // Alignment is a setting of the font object, which fontFor() shares between texts, so it is set
  // again before each render.
  TTF_SetFontWrappedAlign(f, ttfAlign(align));
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255},
                                                  static_cast<Uint32>(wrapPx));
  return s;
}

display::Size TextCache::measure(const std::string& text, const std::string& font, double size,
                                 double wrapWidth) {
  int px = std::max(1, static_cast<int>(std::lround(size * ppp_)));
  TTF_Font* f = fontFor(font, px);
  // Without a font the size is an estimate from the byte count: 10 bytes at size 20 give 110 by
  // 25.
  if (!f) return {text.size() * size * 0.55, size * 1.25};
  double lineH = TTF_FontHeight(f) / ppp_;
  if (text.empty()) return {0, lineH};
  // A wrap width of 0 makes SDL_ttf break at newlines alone, so a positive width that rounds to 0
  // is raised to 1.
  int wrapPx = wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(wrapWidth * ppp_))) : 0;
  if (wrapPx == 0 && text.find('\n') == std::string::npos) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, text.c_str(), &w, &h) == 0) return {w / ppp_, h / ppp_};
    return {0, lineH};
  }
  // Wrapped or several lines: lay it out by rendering, and keep the pixels for the draw.
  std::string k = key(text, font, px, wrapPx, display::Align::Left);
  CachedTexture* hit = lru_.find(k, -1);
  if (!hit) {
    CachedTexture e;
    e.surface = render(f, text, wrapPx, display::Align::Left);
    if (e.surface) {
      e.w = e.surface->w;
      e.h = e.surface->h;
    }
    hit = lru_.add(k, e, -1);
  }
  // A layout without width still takes up one line's height.
  if (!hit->w) return {0, lineH};
  return {hit->w / ppp_, hit->h / ppp_};
}

CachedTexture* TextCache::texture(const std::string& text, const std::string& font, double size,
                                  double wrapWidth, display::Align align, long long frame) {
  if (text.empty() || !renderer_) return nullptr;
  int px = std::max(1, static_cast<int>(std::lround(size * ppp_)));
  int wrapPx = wrapWidth > 0 ? std::max(1, static_cast<int>(std::lround(wrapWidth * ppp_))) : 0;
  // A one-line text is the same picture whatever its alignment.
  bool oneLine = wrapPx == 0 && text.find('\n') == std::string::npos;
  display::Align keyAlign = oneLine ? display::Align::Left : align;
  std::string k = key(text, font, px, wrapPx, keyAlign);
  CachedTexture* e = lru_.find(k, frame);
  if (!e) {
    TTF_Font* f = fontFor(font, px);
    if (!f) return nullptr;
    CachedTexture fresh;
    fresh.surface = render(f, text, wrapPx, keyAlign);
    if (fresh.surface) {
      fresh.w = fresh.surface->w;
      fresh.h = fresh.surface->h;
    }
    e = lru_.add(k, fresh, frame);
  }
  if (!e->texture && e->surface) {
    e->texture = SDL_CreateTextureFromSurface(renderer_, e->surface);
    if (e->texture) SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
    // The texture has its own copy of the pixels, so the surface is no longer needed.
    SDL_FreeSurface(e->surface);
    e->surface = nullptr;
  }
  return e->texture ? e : nullptr;
}

}  // namespace sdlwin
