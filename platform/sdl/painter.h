#pragma once
// Draws the display tree into the current render target: every kind of object, with its
// parents' position, scale, rotation, alpha and tint, lists clipped to their box.
#include <SDL.h>

#include <map>
#include <string>

#include "platform/display.h"
#include "platform/sdl/image_cache.h"
#include "platform/sdl/text_cache.h"
#include "platform/shared/affine.h"

namespace sdlwin {

using pictures::Affine;

class Painter {
 public:
  Painter(SDL_Renderer* renderer, ImageCache& images, TextCache& texts)
      : renderer_(renderer), images_(images), texts_(texts) {}

  // Draws `object` (and its children) with `toTarget` mapping its parent's space to pixels.
  void draw(display::Object* object, const Affine& toTarget, long long frame);
  void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  // The blurred captures the stage may show, by texture id.
  void setCaptures(const std::map<int, SDL_Texture*>* captures) { captures_ = captures; }
  // Whether the caret of the focused text field shows in this frame.
  void setCaretShown(bool shown) { caretShown_ = shown; }

 private:
  struct Art {
    std::string path;
    double pixelsPerPoint = 1;  // 2 for a "_2x" file
  };
  const Art& artFor(const std::string& file);
  void walk(display::Object* o, const Affine& parent, double alpha, const display::Color& tint);
  void drawImage(display::Image& img, const Affine& m, SDL_Color c);
  void drawSprite(display::Sprite& s, const Affine& m, SDL_Color c);
  void drawRect(display::Rect& r, const Affine& m, double alpha, const display::Color& tint);
  void drawText(display::Text& t, const Affine& m, SDL_Color c);
  void drawField(display::TextField& f, const Affine& m, double alpha, const display::Color& tint);
  void drawCapture(display::Capture& cap, const Affine& m, SDL_Color c);
  void drawEmitter(display::Emitter& e, const Affine& m, double alpha, const display::Color& tint);
  // A texture (or part of it, `src` in pixels) over the local box (x0, y0)-(x1, y1).
  void quad(SDL_Texture* tex, const SDL_Rect& src, double x0, double y0, double x1, double y1,
            const Affine& m, SDL_Color c);
  bool pushClip(const Affine& m, double x0, double y0, double x1, double y1, SDL_Rect& saved, bool& hadClip);
  void popClip(const SDL_Rect& saved, bool hadClip);

  SDL_Renderer* renderer_;
  ImageCache& images_;
  TextCache& texts_;
  const std::map<int, SDL_Texture*>* captures_ = nullptr;
  std::map<std::string, Art> art_;
  long long frame_ = 0;
  bool caretShown_ = true;
};

SDL_Color toSdl(const display::Color& c, const display::Color& tint, double alpha);

}  // namespace sdlwin
