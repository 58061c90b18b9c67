#include "platform/sdl/painter.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "platform/sdl/shapes.h"

namespace sdlwin {

namespace {

Uint8 channel(double v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0, 1.0) * 255));
}

display::Color times(const display::Color& a, const display::Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

bool axisAligned(const Affine& m) {
  return std::abs(m.b) < 1e-9 && std::abs(m.c) < 1e-9;
}

}  // namespace

SDL_Color toSdl(const display::Color& c, const display::Color& tint, double alpha) {
  return {channel(c.r * tint.r), channel(c.g * tint.g), channel(c.b * tint.b), channel(c.a * tint.a * alpha)};
}

const Painter::Art& Painter::artFor(const std::string& file) {
  auto it = art_.find(file);
  if (it != art_.end()) return it->second;
  std::string shown = display::imageFileFor(file);
  Art a{files::resourcePath(shown), shown != file ? 2.0 : 1.0};
  return art_.emplace(file, a).first->second;
}

void Painter::draw(display::Object* object, const Affine& toTarget, long long frame) {
  frame_ = frame;
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  walk(object, toTarget, 1, display::Color{});
}

void Painter::walk(display::Object* o, const Affine& parent, double alpha, const display::Color& tint) {
  if (!o->isVisible || o->alpha <= 0) return;
  double a = alpha * std::min(1.0, o->alpha);
  display::Color t = times(tint, o->tint);
  Affine m = parent.then(Affine::place(o->x, o->y, o->xScale, o->yScale, o->rotation));
  switch (o->kind()) {
    case display::Kind::Group: {
      auto* g = static_cast<display::Group*>(o);
      for (size_t i = 0; i < g->numChildren(); ++i) walk(g->child(i), m, a, t);
      break;
    }
    case display::Kind::ScrollList: {
      auto* g = static_cast<display::Group*>(o);
      SDL_Rect saved;
      bool had = false;
      if (pushClip(m, 0, 0, o->width(), o->height(), saved, had)) {
        for (size_t i = 0; i < g->numChildren(); ++i) walk(g->child(i), m, a, t);
      }
      popClip(saved, had);
      break;
    }
    case display::Kind::Image: {
      auto* img = static_cast<display::Image*>(o);
      drawImage(*img, m, toSdl(img->fill, t, a));
      break;
    }
    case display::Kind::Sprite:
      drawSprite(*static_cast<display::Sprite*>(o), m, toSdl(display::Color{}, t, a));
      break;
    case display::Kind::Rect:
      drawRect(*static_cast<display::Rect*>(o), m, a, t);
      break;
    case display::Kind::Text: {
      auto* txt = static_cast<display::Text*>(o);
      drawText(*txt, m, toSdl(txt->fill, t, a));
      break;
    }
    case display::Kind::TextField:
      drawField(*static_cast<display::TextField*>(o), m, a, t);
      break;
    case display::Kind::Capture:
      drawCapture(*static_cast<display::Capture*>(o), m, toSdl(display::Color{}, t, a));
      break;
    case display::Kind::Emitter:
      drawEmitter(*static_cast<display::Emitter*>(o), m, a, t);
      break;
  }
}

void Painter::quad(SDL_Texture* tex, const SDL_Rect& src, double x0, double y0, double x1, double y1,
                   const Affine& m, SDL_Color c) {
  if (!tex || c.a == 0) return;
  if (axisAligned(m)) {
    double ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x1, y1, bx, by);
    SDL_FRect dst{static_cast<float>(std::min(ax, bx)), static_cast<float>(std::min(ay, by)),
                  static_cast<float>(std::abs(bx - ax)), static_cast<float>(std::abs(by - ay))};
    int flip = SDL_FLIP_NONE;
    if ((bx < ax) != (x1 < x0)) flip |= SDL_FLIP_HORIZONTAL;
    if ((by < ay) != (y1 < y0)) flip |= SDL_FLIP_VERTICAL;
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(renderer_, tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    return;
  }
  int tw = 1, th = 1;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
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
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_RenderGeometry(renderer_, tex, v, 4, idx, 6);
}

void Painter::drawImage(display::Image& img, const Affine& m, SDL_Color c) {
  std::string path = img.folder == display::Folder::Outside     ? img.file
                     : img.folder == display::Folder::Documents ? files::documentPath(img.file)
                                                                : artFor(img.file).path;
  if (path.empty()) return;
  std::string mask = img.mask().empty() ? "" : artFor(img.mask()).path;
  CachedTexture* t = images_.get(path, mask, frame_);
  if (!t) return;
  double w = img.width(), h = img.height();
  double x0 = -img.anchorX * w, y0 = -img.anchorY * h;
  quad(t->texture, SDL_Rect{0, 0, t->w, t->h}, x0, y0, x0 + w, y0 + h, m, c);
}

void Painter::drawSprite(display::Sprite& s, const Affine& m, SDL_Color c) {
  const Art& art = artFor(s.file);
  std::string mask = s.mask().empty() ? "" : artFor(s.mask()).path;
  CachedTexture* t = images_.get(art.path, mask, frame_);
  if (!t || s.frameWidth <= 0 || s.frameHeight <= 0) return;
  int fw = static_cast<int>(std::lround(s.frameWidth * art.pixelsPerPoint));
  int fh = static_cast<int>(std::lround(s.frameHeight * art.pixelsPerPoint));
  int cols = std::max(1, t->w / std::max(1, fw));
  int i = std::clamp(s.frame, 1, std::max(1, s.frameCount)) - 1;
  SDL_Rect src{(i % cols) * fw, (i / cols) * fh, fw, fh};
  double w = s.width(), h = s.height();
  double x0 = -s.anchorX * w, y0 = -s.anchorY * h;
  quad(t->texture, src, x0, y0, x0 + w, y0 + h, m, c);
}

void Painter::drawRect(display::Rect& r, const Affine& m, double alpha, const display::Color& tint) {
  double w = r.width(), h = r.height();
  double x0 = -r.anchorX * w, y0 = -r.anchorY * h, x1 = x0 + w, y1 = y0 + h;
  SDL_Color fill = toSdl(r.fill, tint, alpha);
  bool rounded = r.cornerRadius > 0;
  if (!rounded && axisAligned(m)) {
    double ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x1, y1, bx, by);
    SDL_FRect box{static_cast<float>(std::min(ax, bx)), static_cast<float>(std::min(ay, by)),
                  static_cast<float>(std::abs(bx - ax)), static_cast<float>(std::abs(by - ay))};
    if (fill.a) {
      SDL_SetRenderDrawColor(renderer_, fill.r, fill.g, fill.b, fill.a);
      SDL_RenderFillRectF(renderer_, &box);
    }
  } else {
    int segs = cornerSegments(r.cornerRadius, m.pixelScale());
    fillConvex(renderer_, roundedRect(x0, y0, x1, y1, r.cornerRadius, segs), m, fill, true);
  }
  if (r.strokeWidth > 0) {
    SDL_Color stroke = toSdl(r.stroke, tint, alpha);
    double hs = r.strokeWidth / 2;
    int segs = cornerSegments(r.cornerRadius + hs, m.pixelScale());
    auto outer = roundedRect(x0 - hs, y0 - hs, x1 + hs, y1 + hs, r.cornerRadius + hs, segs);
    auto inner = roundedRect(x0 + hs, y0 + hs, x1 - hs, y1 - hs, std::max(0.0, r.cornerRadius - hs), segs);
    fillBand(renderer_, outer, inner, m, stroke);
  }
}

void Painter::drawText(display::Text& t, const Affine& m, SDL_Color c) {
  if (t.text().empty() || c.a == 0) return;
  double ppp = texts_.pixelsPerPoint();
  // The object is as wide as its wrap width when it has one; a box narrower than the text on
  // one line can only mean it wraps.
  CachedTexture* e = texts_.texture(t.text(), t.font(), t.fontSize(), 0, t.align, frame_);
  double boxW = t.width(), boxH = t.height();
  if (e && boxW + 0.5 < e->w / ppp) {
    e = texts_.texture(t.text(), t.font(), t.fontSize(), boxW, t.align, frame_);
  }
  if (!e) return;
  double sw = e->w / ppp, sh = e->h / ppp;
  double x0 = -t.anchorX * boxW, y0 = -t.anchorY * boxH;
  if (t.align == display::Align::Center) x0 += (boxW - sw) / 2;
  if (t.align == display::Align::Right) x0 += boxW - sw;
  quad(e->texture, SDL_Rect{0, 0, e->w, e->h}, x0, y0, x0 + sw, y0 + sh, m, c);
}

void Painter::drawField(display::TextField& f, const Affine& m, double alpha, const display::Color& tint) {
  double w = f.width(), h = f.height();
  double x0 = -f.anchorX * w, y0 = -f.anchorY * h;
  bool focused = display::keyboardFocus() == &f;
  bool empty = f.text().empty();
  const std::string& shown = empty ? f.placeholder : f.text();
  display::Color colour = empty ? display::Color{0.55, 0.55, 0.55, f.textColor.a} : f.textColor;
  SDL_Color c = toSdl(colour, tint, alpha);
  double ppp = texts_.pixelsPerPoint();
  CachedTexture* e = shown.empty() ? nullptr : texts_.texture(shown, f.font, f.fontSize, 0, f.align, frame_);
  double sw = e ? e->w / ppp : 0;
  double sh = e ? e->h / ppp : texts_.measure("", f.font, f.fontSize, 0).h;
  double pad = std::min(4.0, w / 10);
  double inner = w - 2 * pad;
  double tx = x0 + pad;
  if (f.align == display::Align::Center) tx += (inner - sw) / 2;
  if (f.align == display::Align::Right) tx += inner - sw;
  // Typing past the end of the box keeps the end in sight, as a phone's field does.
  if (sw > inner) tx = focused ? x0 + pad + inner - sw : x0 + pad;
  double ty = y0 + (h - sh) / 2;
  SDL_Rect saved;
  bool had = false;
  if (pushClip(m, x0, y0, x0 + w, y0 + h, saved, had)) {
    if (e) quad(e->texture, SDL_Rect{0, 0, e->w, e->h}, tx, ty, tx + sw, ty + sh, m, c);
    if (focused && caretShown_) {
      double cx = empty ? tx + (f.align == display::Align::Left ? 0 : sw / 2) : tx + sw;
      if (empty && f.align == display::Align::Center) cx = x0 + w / 2;
      if (empty && f.align == display::Align::Left) cx = x0 + pad;
      display::Rect caret;
      caret.setSize(std::max(1.0, f.fontSize / 12), sh * 0.8);
      caret.fill = f.textColor;
      caret.x = cx;
      caret.y = y0 + h / 2;
      drawRect(caret, m.then(Affine::translate(caret.x, caret.y)), alpha, tint);
    }
  }
  popClip(saved, had);
}

void Painter::drawCapture(display::Capture& cap, const Affine& m, SDL_Color c) {
  if (!captures_) return;
  auto it = captures_->find(cap.textureId);
  if (it == captures_->end() || !it->second) return;
  int tw = 0, th = 0;
  SDL_QueryTexture(it->second, nullptr, nullptr, &tw, &th);
  double w = cap.width(), h = cap.height();
  double x0 = -cap.anchorX * w, y0 = -cap.anchorY * h;
  quad(it->second, SDL_Rect{0, 0, tw, th}, x0, y0, x0 + w, y0 + h, m, c);
}

void Painter::drawEmitter(display::Emitter& e, const Affine& m, double alpha, const display::Color& tint) {
  if (e.particles.empty()) return;
  CachedTexture* t = e.texture.empty() ? nullptr : images_.get(artFor(e.texture).path, "", frame_);
  double ppp = e.texture.empty() ? 1 : artFor(e.texture).pixelsPerPoint;
  double pw = t ? t->w / ppp : 3, ph = t ? t->h / ppp : 3;
  std::vector<SDL_Vertex> v;
  std::vector<int> idx;
  v.reserve(e.particles.size() * 4);
  idx.reserve(e.particles.size() * 6);
  for (const auto& p : e.particles) {
    double k = p.life > 0 ? std::clamp(p.age / p.life, 0.0, 1.0) : 1;
    double s = p.scale0 + (p.scale1 - p.scale0) * k;
    double a = alpha * (e.alpha0 + (e.alpha1 - e.alpha0) * k);
    if (s <= 0 || a <= 0) continue;
    SDL_Color c = toSdl(p.color, tint, a);
    double hw = pw * s / 2, hh = ph * s / 2;
    const double xs[4] = {p.x - hw, p.x + hw, p.x + hw, p.x - hw};
    const double ys[4] = {p.y - hh, p.y - hh, p.y + hh, p.y + hh};
    const float us[4] = {0, 1, 1, 0}, vs[4] = {0, 0, 1, 1};
    int base = static_cast<int>(v.size());
    for (int i = 0; i < 4; ++i) {
      double px, py;
      m.apply(xs[i], ys[i], px, py);
      v.push_back({{static_cast<float>(px), static_cast<float>(py)}, c, {us[i], vs[i]}});
    }
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
  if (v.empty()) return;
  SDL_Texture* tex = t ? t->texture : nullptr;
  if (tex) {
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_SetTextureBlendMode(tex, e.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
  }
  SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(v.size()), idx.data(),
                     static_cast<int>(idx.size()));
  if (tex) SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
}

bool Painter::pushClip(const Affine& m, double x0, double y0, double x1, double y1, SDL_Rect& saved,
                       bool& hadClip) {
  hadClip = SDL_RenderIsClipEnabled(renderer_);
  SDL_RenderGetClipRect(renderer_, &saved);
  double xs[4], ys[4];
  m.apply(x0, y0, xs[0], ys[0]);
  m.apply(x1, y0, xs[1], ys[1]);
  m.apply(x1, y1, xs[2], ys[2]);
  m.apply(x0, y1, xs[3], ys[3]);
  double lx = *std::min_element(xs, xs + 4), hx = *std::max_element(xs, xs + 4);
  double ly = *std::min_element(ys, ys + 4), hy = *std::max_element(ys, ys + 4);
  SDL_Rect box{static_cast<int>(std::floor(lx)), static_cast<int>(std::floor(ly)),
               static_cast<int>(std::ceil(hx) - std::floor(lx)),
               static_cast<int>(std::ceil(hy) - std::floor(ly))};
  if (hadClip) {
    SDL_Rect both;
    if (!SDL_IntersectRect(&box, &saved, &both)) return false;
    box = both;
  }
  if (box.w <= 0 || box.h <= 0) return false;
  SDL_RenderSetClipRect(renderer_, &box);
  return true;
}

void Painter::popClip(const SDL_Rect& saved, bool hadClip) {
  SDL_RenderSetClipRect(renderer_, hadClip ? &saved : nullptr);
}

}  // namespace sdlwin
