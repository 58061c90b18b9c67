#include "platform/web/canvas_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/files.h"
#include "platform/web/page_js.h"

namespace webpage {

namespace {

display::Color times(const display::Color& a, const display::Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

display::Color shade(const display::Color& c, const display::Color& tint, double alpha) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, std::clamp(c.a * tint.a * alpha, 0.0, 1.0)};
}

int alignCode(display::Align a) {
  return a == display::Align::Center ? 1 : a == display::Align::Right ? 2 : 0;
}

}  // namespace

const CanvasPainter::Art& CanvasPainter::artFor(const std::string& file) {
  auto it = art_.find(file);
  if (it != art_.end()) return it->second;
  std::string shown = display::imageFileFor(file);
  Art a{files::resourcePath(shown), shown != file ? 2.0 : 1.0};
  return art_.emplace(file, a).first->second;
}

void CanvasPainter::draw(display::Object* object, const Affine& toTarget) {
  complete_ = true;
  field_ = {};
  walk(object, toTarget, 1, display::Color{});
}

void CanvasPainter::walk(display::Object* o, const Affine& parent, double alpha, const display::Color& tint) {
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
      ovr_clip_push(m.a, m.b, m.c, m.d, m.tx, m.ty, 0, 0, o->width(), o->height());
      for (size_t i = 0; i < g->numChildren(); ++i) walk(g->child(i), m, a, t);
      ovr_clip_pop();
      break;
    }
    case display::Kind::Image: {
      auto* img = static_cast<display::Image*>(o);
      drawImage(*img, m, shade(img->fill, t, a));
      break;
    }
    case display::Kind::Sprite:
      drawSprite(*static_cast<display::Sprite*>(o), m, shade(display::Color{}, t, a));
      break;
    case display::Kind::Rect:
      drawRect(*static_cast<display::Rect*>(o), m, a, t);
      break;
    case display::Kind::Text: {
      auto* txt = static_cast<display::Text*>(o);
      drawText(*txt, m, shade(txt->fill, t, a));
      break;
    }
    case display::Kind::TextField:
      drawField(*static_cast<display::TextField*>(o), m, a, t);
      break;
    case display::Kind::Capture:
      drawCapture(*static_cast<display::Capture*>(o), m, shade(display::Color{}, t, a).a);
      break;
    case display::Kind::Emitter:
      drawEmitter(*static_cast<display::Emitter*>(o), m, a, t);
      break;
  }
}

bool CanvasPainter::image(const std::string& path, const std::string& mask, double sx, double sy, double sw,
                          double sh, const Affine& m, double x0, double y0, double w, double h,
                          const display::Color& c) {
  if (c.a <= 0) return true;
  bool drawn = ovr_draw_image(path.c_str(), mask.c_str(), sx, sy, sw, sh, m.a, m.b, m.c, m.d, m.tx, m.ty, x0,
                              y0, w, h, c.r, c.g, c.b, c.a) != 0;
  if (!drawn) complete_ = false;
  return drawn;
}

void CanvasPainter::drawImage(display::Image& img, const Affine& m, const display::Color& c) {
  std::string path = img.folder == display::Folder::Outside     ? img.file
                     : img.folder == display::Folder::Documents ? files::documentPath(img.file)
                                                                : artFor(img.file).path;
  if (path.empty()) return;
  std::string mask = img.mask().empty() ? "" : artFor(img.mask()).path;
  double w = img.width(), h = img.height();
  image(path, mask, 0, 0, -1, -1, m, -img.anchorX * w, -img.anchorY * h, w, h, c);
}

void CanvasPainter::drawSprite(display::Sprite& s, const Affine& m, const display::Color& c) {
  if (s.frameWidth <= 0 || s.frameHeight <= 0) return;
  const Art& art = artFor(s.file);
  std::string mask = s.mask().empty() ? "" : artFor(s.mask()).path;
  display::Size sheet;
  if (!display::imageSize(s.file, display::Folder::Resources, sheet)) return;
  // Frames are laid in points; the sheet's own pixels may be twice as many ("_2x").
  double fw = s.frameWidth, fh = s.frameHeight;
  int cols = std::max(1, static_cast<int>(std::floor(sheet.w / fw + 1e-6)));
  int i = std::clamp(s.frame, 1, std::max(1, s.frameCount)) - 1;
  double k = art.pixelsPerPoint;
  double w = s.width(), h = s.height();
  image(art.path, mask, (i % cols) * fw * k, (i / cols) * fh * k, fw * k, fh * k, m, -s.anchorX * w,
        -s.anchorY * h, w, h, c);
}

void CanvasPainter::drawRect(display::Rect& r, const Affine& m, double alpha, const display::Color& tint) {
  display::Color fill = shade(r.fill, tint, alpha);
  display::Color stroke = shade(r.stroke, tint, alpha);
  double w = r.width(), h = r.height();
  ovr_draw_rect(m.a, m.b, m.c, m.d, m.tx, m.ty, -r.anchorX * w, -r.anchorY * h, w, h, r.cornerRadius, fill.r,
                fill.g, fill.b, fill.a, r.strokeWidth, stroke.r, stroke.g, stroke.b, stroke.a);
}

void CanvasPainter::drawText(display::Text& t, const Affine& m, const display::Color& c) {
  if (t.text().empty() || c.a <= 0) return;
  double boxW = t.width(), boxH = t.height();
  // A box narrower than the text on one line can only mean it wraps (as the window build draws).
  double one[2] = {0, 0};
  ovr_text_measure(t.text().c_str(), t.fontSize(), 0, ppp_, one);
  double wrap = boxW + 0.5 < one[0] ? boxW : 0;
  ovr_draw_text(t.text().c_str(), t.fontSize(), wrap, alignCode(t.align), m.a, m.b, m.c, m.d, m.tx, m.ty,
                -t.anchorX * boxW, -t.anchorY * boxH, boxW, c.r, c.g, c.b, c.a);
}

void CanvasPainter::drawField(display::TextField& f, const Affine& m, double alpha,
                              const display::Color& tint) {
  double w = f.width(), h = f.height();
  double x0 = -f.anchorX * w, y0 = -f.anchorY * h;
  bool focused = display::keyboardFocus() == &f;
  if (focused) {
    double ax, ay, bx, by;
    m.apply(x0, y0, ax, ay);
    m.apply(x0 + w, y0 + h, bx, by);
    field_ = {true, std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)};
  }
  bool empty = f.text().empty();
  const std::string& shown = empty ? f.placeholder : f.text();
  display::Color colour = empty ? display::Color{0.55, 0.55, 0.55, f.textColor.a} : f.textColor;
  display::Color c = shade(colour, tint, alpha);
  double size[2] = {0, 0};
  ovr_text_measure(shown.c_str(), f.fontSize, 0, ppp_, size);
  double sw = shown.empty() ? 0 : size[0], sh = size[1];
  double pad = std::min(4.0, w / 10);
  double inner = w - 2 * pad;
  double tx = x0 + pad;
  if (f.align == display::Align::Center) tx += (inner - sw) / 2;
  if (f.align == display::Align::Right) tx += inner - sw;
  // Typing past the end of the box keeps the end in sight, as a phone's field does.
  if (sw > inner) tx = focused ? x0 + pad + inner - sw : x0 + pad;
  double ty = y0 + (h - sh) / 2;
  ovr_clip_push(m.a, m.b, m.c, m.d, m.tx, m.ty, x0, y0, x0 + w, y0 + h);
  if (!shown.empty() && c.a > 0) {
    ovr_draw_text(shown.c_str(), f.fontSize, 0, 0, m.a, m.b, m.c, m.d, m.tx, m.ty, tx, ty, sw, c.r, c.g, c.b,
                  c.a);
  }
  if (focused && caretShown_) {
    double cx = empty ? tx + (f.align == display::Align::Left ? 0 : sw / 2) : tx + sw;
    if (empty && f.align == display::Align::Center) cx = x0 + w / 2;
    if (empty && f.align == display::Align::Left) cx = x0 + pad;
    double cw = std::max(1.0, f.fontSize / 12), ch = sh * 0.8;
    display::Color k = shade(f.textColor, tint, alpha);
    ovr_draw_rect(m.a, m.b, m.c, m.d, m.tx, m.ty, cx - cw / 2, y0 + h / 2 - ch / 2, cw, ch, 0, k.r, k.g, k.b,
                  k.a, 0, 0, 0, 0, 0);
  }
  ovr_clip_pop();
}

void CanvasPainter::drawCapture(display::Capture& cap, const Affine& m, double alpha) {
  if (cap.textureId <= 0 || alpha <= 0) return;
  double w = cap.width(), h = cap.height();
  ovr_draw_target(cap.textureId, m.a, m.b, m.c, m.d, m.tx, m.ty, -cap.anchorX * w, -cap.anchorY * h, w, h,
                  alpha);
}

void CanvasPainter::drawEmitter(display::Emitter& e, const Affine& m, double alpha,
                                const display::Color& tint) {
  if (e.particles.empty()) return;
  display::Size tex{3, 3};
  std::string path;
  if (!e.texture.empty()) {
    path = artFor(e.texture).path;
    if (!display::imageSize(e.texture, display::Folder::Resources, tex)) path.clear();
  }
  std::vector<double> data;
  data.reserve(e.particles.size() * 8);
  for (const auto& p : e.particles) {
    double k = p.life > 0 ? std::clamp(p.age / p.life, 0.0, 1.0) : 1;
    double s = p.scale0 + (p.scale1 - p.scale0) * k;
    double a = alpha * (e.alpha0 + (e.alpha1 - e.alpha0) * k);
    if (s <= 0 || a <= 0) continue;
    display::Color c = shade(p.color, tint, a);
    data.insert(data.end(), {p.x, p.y, tex.w * s / 2, tex.h * s / 2, c.r, c.g, c.b, c.a});
  }
  if (data.empty()) return;
  ovr_draw_particles(path.c_str(), e.additive ? 1 : 0, static_cast<int>(data.size() / 8), data.data(), m.a,
                     m.b, m.c, m.d, m.tx, m.ty);
}

}  // namespace webpage
