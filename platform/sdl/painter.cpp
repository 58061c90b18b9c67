/*
 * Turns pictures, shapes, text and particles into SDL render calls. draw() records the frame
 * number and hands the object to paint(); the drawing methods take a box in local coordinates and
 * an Affine that carries it to the target. Pictures, sheet frames, text and captures all end in
 * quad(), while rect() and particles() send their own geometry. The texture look-ups pass frame_
 * along, so it must be set before they run. pushClip() and popClip() keep earlier clip states on
 * the clips_ stack.
 */
#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/shapes.h"

namespace sdlwin {

namespace {

// Values outside 0 to 1 are clamped before scaling, so 1.2 gives 255 rather than wrapping round;
// 0.5 gives 128.
Uint8 channel(double v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

SDL_Color toSdl(const display::Color& c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Scaling and mirroring pass this test, which is why quad() still has to work out flips.
bool axisAligned(const Affine& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9;
}

}  // namespace

void Painter::draw(display::Object* object, const Affine& toTarget, long long frame) {
  frame_ = frame;
  // This mode governs filled rectangles and untextured geometry; textures carry a blend mode of
  // their own.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  paint(object, toTarget);
}

// An upright box is drawn as a plain copy; a turned or skewed one becomes two triangles.
void Painter::quad(SDL_Texture* tex, const SDL_Rect& src, const Box& box, const Affine& m, SDL_Color c) {
  if (!tex || c.a == 0) return;
  double x0 = box.x0, y0 = box.y0, x1 = box.x0 + box.w, y1 = box.y0 + box.h;
  if (axisAligned(m)) {
    double ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x1, y1, bx, by);
    // The target rectangle needs a positive size, so the corners are sorted here and any mirroring
    // is handed over as a flip.
    SDL_FRect dst{static_cast<float>(std::min(ax, bx)), static_cast<float>(std::min(ay, by)),
                  static_cast<float>(std::abs(bx - ax)), static_cast<float>(std::abs(by - ay))};
    int flip = SDL_FLIP_NONE;
    // Only mirroring by the matrix flips the picture. A box from 0 to 10 that lands on 10 to 0 is
    // flipped; a box of negative width under a plain matrix is reversed on both sides of the
    // comparison and is not.
    if ((bx < ax) != (x1 < x0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((by < ay) != (y1 < y0)) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  int tw = 1, th = 1;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // Geometry takes texture positions as fractions: pixels 64 to 128 of a texture 256 wide become
  // 0.25 to 0.5.
  float u0 = static_cast<float>(src.x) / tw, v0 = static_cast<float>(src.y) / th;
  float u1 = static_cast<float>(src.x + src.w) / tw, v1 = static_cast<float>(src.y + src.h) / th;
  const double xs[4] = {x0, x1, x1, x0}, ys[4] = {y0, y0, y1, y1};
  const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    double px, py;
    m.apply(xs[i], ys[i], px, py);
    v[i] = {{static_cast<float>(px), static_cast<float>(py)}, c, {us[i], vs[i]}};
  }
  const int idx[6] = {0, 1, 2, 0, 2, 3};
  // The tint travels in the vertices here, so the one an earlier upright draw left on this shared
  // texture is set back to neutral.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void Painter::picture(const std::string& path, const std::string& mask, const Affine& m, const Box& box,
                      const display::Color& c) {
  CachedTexture* t = images_.get(path, mask, frame_);
  if (!t) return;
  quad(t->texture, SDL_Rect{0, 0, t->w, t->h}, box, m, toSdl(c));
}

void Painter::sheetFrame(const std::string&, const Art& sheet, const std::string& mask, int index,
                         double frameW, double frameH, const Affine& m, const Box& box,
                         const display::Color& c) {
  CachedTexture* t = images_.get(sheet.path, mask, frame_);
  if (!t) return;
  int fw = static_cast<int>(std::lround(frameW * sheet.pixelsPerPoint));
  int fh = static_cast<int>(std::lround(frameH * sheet.pixelsPerPoint));
  // Frames count from 0, row by row. Frames 64 pixels square on a sheet 256 wide make 4 columns,
  // so index 5 is read from (64, 64). The inner max prevents division by zero, the outer one keeps
  // at least one column for the divisions below.
  int cols = std::max(1, t->w / std::max(1, fw));
  quad(t->texture, SDL_Rect{(index % cols) * fw, (index / cols) * fh, fw, fh}, box, m, toSdl(c));
}

void Painter::rect(const Affine& m, const Box& box, double cornerRadius, const display::Color& fillColour,
                   double strokeWidth, const display::Color& strokeColour) {
  double x0 = box.x0, y0 = box.y0, x1 = box.x0 + box.w, y1 = box.y0 + box.h;
  SDL_Color fill = toSdl(fillColour);
  if (cornerRadius <= 0 && axisAligned(m)) {
    double ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x1, y1, bx, by);
    SDL_FRect dst{static_cast<float>(std::min(ax, bx)), static_cast<float>(std::min(ay, by)),
                  static_cast<float>(std::abs(bx - ax)), static_cast<float>(std::abs(by - ay))};
    // A fully transparent fill is skipped, but the stroke below may still be drawn.
    if (fill.a) {
      SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
      SDL_RenderFillRectF(renderer_, &dst);
    }
  } else {
    int segs = cornerSegments(cornerRadius, m.pixelScale());
    fillConvex(renderer_, roundedRect(x0, y0, x1, y1, cornerRadius, segs), m, fill, true);
  }
  if (strokeWidth > 0) {
    // The stroke straddles the edge, half outside and half inside. With width 4 and corner radius
    // 10, the outer outline grows by 2 with radius 12 and the inner one shrinks by 2 with radius
    // 8. Both use the same segment count.
    double hs = strokeWidth / 2;
    int segs = cornerSegments(cornerRadius + hs, m.pixelScale());
    auto outer = roundedRect(x0 - hs, y0 - hs, x1 + hs, y1 + hs, cornerRadius + hs, segs);
    auto inner = roundedRect(x0 + hs, y0 + hs, x1 - hs, y1 - hs, std::max(0.0, cornerRadius - hs), segs);
    fillBand(renderer_, outer, inner, m, toSdl(strokeColour));
  }
}

display::Size Painter::lineSize(const std::string& text, const std::string& font, double size,
                                display::Align align) {
  // Measured on the picture the draw will use, so the two always agree.
  CachedTexture* e = text.empty() ? nullptr : texts_.texture(text, font, size, 0, align, frame_);
  // Empty text, or text that gave no texture, has no width but keeps the height of a line in its
  // font.
  if (!e) return {0, texts_.measure("", font, size, 0).h};
  double ppp = texts_.pixelsPerPoint();
  return {e->w / ppp, e->h / ppp};
}

void Painter::text(const TextRun& run, const Affine& m, const display::Color& c) {
  CachedTexture* e = texts_.texture(run.text, run.font, run.size, run.wrap, run.align, frame_);
  if (!e) return;
  double ppp = texts_.pixelsPerPoint();
  double sw = e->w / ppp, sh = e->h / ppp;
  double x0 = run.x0;
  // With a box 100 wide and text 40 wide, centring moves the start by 30 and right alignment by
  // 60. Text wider than its box gives a negative shift and sticks out on the left.
  if (run.align == display::Align::Center) x0 += (run.boxW - sw) / 2;
  if (run.align == display::Align::Right) x0 += run.boxW - sw;
  quad(e->texture, SDL_Rect{0, 0, e->w, e->h}, Box{x0, run.y0, sw, sh}, m, toSdl(c));
}

bool Painter::pushClip(const Affine& m, const Box& b) {
  SDL_Rect saved;
  bool hadClip = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &saved);
  // Saved before either return of false, so each pushClip() needs its popClip() whatever the
  // answer was.
  clips_.emplace_back(saved, hadClip);
  double x1 = b.x0 + b.w, y1 = b.y0 + b.h;
  double xs[4], ys[4];
  m.apply(b.x0, b.y0, xs[0], ys[0]);
  m.apply(x1, b.y0, xs[1], ys[1]);
  m.apply(x1, y1, xs[2], ys[2]);
  m.apply(b.x0, y1, xs[3], ys[3]);
  // SDL clips to upright rectangles only, so a turned box is clipped to the bounds of its four
  // corners.
  double lx = *std::min_element(xs, xs + 4), hx = *std::max_element(xs, xs + 4);
  double ly = *std::min_element(ys, ys + 4), hy = *std::max_element(ys, ys + 4);
  // Rounded outwards so that no partly covered pixel is lost: 10.4 to 20.2 becomes 10 to 21, a
  // width of 11.
  SDL_Rect box{static_cast<int>(std::floor(lx)), static_cast<int>(std::floor(ly)),
               static_cast<int>(std::ceil(hx) - std::floor(lx)),
               static_cast<int>(std::ceil(hy) - std::floor(ly))};
  if (hadClip) {
    SDL_Rect both;
    // A nested clip can only narrow the one around it. False means nothing would be visible, and
    // the renderer's clip is left as it was.
    if (!SDL_IntersectRect(&box, &saved, &both)) return false;
    box = both;
  }
  if (box.w <= 0 || box.h <= 0) return false;
  SDL_RenderSetClipRect(renderer_, &box);
  return true;
}

void Painter::popClip() {
  if (clips_.empty()) return;
  auto [saved, hadClip] = clips_.back();
  clips_.pop_back();
  // Passing null turns clipping off; an empty saved rectangle could not say that, hence the
  // separate flag.
  SDL_RenderSetClipRect(renderer_, hadClip ? &saved : nullptr);
}

void Painter::capture(int textureId, const Affine& m, const Box& box, const display::Color& c) {
  if (!captures_) return;
  auto it = captures_->find(textureId);
  // An unknown id or an empty entry draws nothing.
  if (it == captures_->end() || !it->second) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(it->second, nullptr, nullptr, &tw, &th);
  quad(it->second, SDL_Rect{0, 0, tw, th}, box, m, toSdl(c));
}

CachedTexture* Painter::particleTexture(const std::string& texture) {
  return texture.empty() ? nullptr : images_.get(artFor(texture).path, "", frame_);
}

display::Size Painter::particleSize(const std::string& texture) {
  CachedTexture* t = particleTexture(texture);
  // Particles without a usable texture measure 3 by 3.
  if (!t) return {3, 3};
  double ppp = artFor(texture).pixelsPerPoint;
  return {t->w / ppp, t->h / ppp};
}

void Painter::particles(const std::string& texture, bool additive, const std::vector<Particle>& all,
                        const Affine& m) {
  CachedTexture* t = particleTexture(texture);
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(all.size() * 4);
  idx.reserve(all.size() * 6);
  for (const Particle& p : all) {
    SDL_Color c = toSdl(p.color);
    const double xs[4] = {p.x - p.halfW, p.x + p.halfW, p.x + p.halfW, p.x - p.halfW};
    const double ys[4] = {p.y - p.halfH, p.y - p.halfH, p.y + p.halfH, p.y + p.halfH};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    // Each particle adds four corners and six indices counted from its own first corner; the third
    // starts at 8 and uses 8, 9, 10 and 8, 10, 11. That lets the whole set go out in one render
    // call.
    int base = static_cast<int>(v.size());
    for (int i = 0; i < 4; ++i) {
      double px, py;
      m.apply(xs[i], ys[i], px, py);
      v.push_back({{static_cast<float>(px), static_cast<float>(py)}, c, {us[i], vs[i]}});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  // Without a texture the geometry is filled with the particles' plain colours.
  SDL_Texture* tex = t ? t->texture : nullptr;
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
  // The cache shares this texture with ordinary pictures, so additive blending must not stay on it
  // after the call.
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

}  // namespace sdlwin
