#pragma once
// Draws the display tree into the current render target with SDL's renderer: pictures and texts
// as textures, shapes as triangles, lists clipped to their box. The walk is the shared one.
#include <SDL.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/sdl/image_cache.h"
#include "platform/sdl/text_cache.h"
#include "platform/shared/affine.h"
#include "platform/shared/tree_painter.h"

namespace sdlwin {

using pictures::Affine;

class Painter : public pictures::TreePainter {
 public:
  Painter(SDL_Renderer* renderer, ImageCache& images, TextCache& texts)
      : renderer_(renderer), images_(images), texts_(texts) {}

  // Draws `object` (and its children) with `toTarget` mapping its parent's space to pixels.
  void draw(display::Object* object, const Affine& toTarget, long long frame);
  void setRenderer(SDL_Renderer* renderer) { renderer_ = renderer; }
  // The blurred captures the stage may show, by texture id.
  void setCaptures(const std::map<int, SDL_Texture*>* captures) { captures_ = captures; }

 private:
  void picture(const std::string& path, const std::string& mask, const Affine& m, const Box& box,
               const display::Color& c) override;
  void sheetFrame(const std::string& file, const Art& sheet, const std::string& mask, int index,
                  double frameW, double frameH, const Affine& m, const Box& box,
                  const display::Color& c) override;
  void rect(const Affine& m, const Box& box, double cornerRadius, const display::Color& fill,
            double strokeWidth, const display::Color& stroke) override;
  display::Size lineSize(const std::string& text, const std::string& font, double size,
                         display::Align align) override;
  void text(const TextRun& run, const Affine& m, const display::Color& c) override;
  bool pushClip(const Affine& m, const Box& box) override;
  void popClip() override;
  void capture(int textureId, const Affine& m, const Box& box, const display::Color& c) override;
  display::Size particleSize(const std::string& texture) override;
  void particles(const std::string& texture, bool additive, const std::vector<Particle>& all,
                 const Affine& m) override;

  // A texture (or part of it, `src` in pixels) over the local box.
  void quad(SDL_Texture* tex, const SDL_Rect& src, const Box& box, const Affine& m, SDL_Color c);
  CachedTexture* particleTexture(const std::string& texture);

  SDL_Renderer* renderer_;
  ImageCache& images_;
  TextCache& texts_;
  const std::map<int, SDL_Texture*>* captures_ = nullptr;
  // The clip each pushClip() replaced, and whether there was one.
  std::vector<std::pair<SDL_Rect, bool>> clips_;
  long long frame_ = 0;
};

}  // namespace sdlwin
