/*
 * Turns a display tree into calls on a backend's primitives, parents before their children and
 * siblings in index order. paint() starts walk() with alpha 1 and a default tint; walk() folds
 * each object's placement, alpha and tint into what its parent handed down, then passes the
 * results to the code for its kind. Found art stays cached for the painter's life, while the caret
 * flag and the rectangles to paint hold until they are set again.
 */
#include "platform/shared/tree_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/damage.h"
#include "platform/files.h"

namespace pictures {

namespace {

// Alpha stays unclamped here because the product is only handed down; shade() clamps it when a
// final colour is made.
display::Color times(const display::Color& a, const display::Color& b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

display::Color shade(const display::Color& c, const display::Color& tint, double alpha) {
  return {c.r * tint.r, c.g * tint.g, c.b * tint.b, std::clamp(c.a * tint.a * alpha, 0.0, 1.0)};
}

// The reference stays valid while later lookups add entries, since std::map does not move its
// elements; drawSprite relies on this when it looks up the mask while holding the sheet.
const TreePainter::Art& TreePainter::artFor(const std::string& file) {
  auto it = art_.find(file);
  if (it != art_.end()) return it->second;
  std::string shown = display::imageFileFor(file);
  Art a{files::resourcePath(shown), display::imagePixelsPerPoint(file)};
  return art_.emplace(file, a).first->second;
}

// Puts the anchor on local (0, 0): with anchorX 0.5 and w 100, the box runs from -50 to 50.
TreePainter::Box TreePainter::anchored(const display::Object& o, double w, double h) {
  return {-o.anchorX * w, -o.anchorY * h, w, h};
}

void TreePainter::paint(display::Object* object, const Affine& toTarget) {
  walk(object, toTarget, 1, display::Color{});
}

// An object whose extent cannot be told counts as possibly visible and is drawn.
bool TreePainter::outsideOnly(const display::Object& o, const Affine& m) const {
  display::Bounds extent;
  return only_ && engine::drawnExtent(o, extent) && !touches(*only_, m, extent);
}

void TreePainter::walk(display::Object* o, const Affine& parent, double alpha, const display::Color& tint) {
  // Leaves out the whole subtree, and a hidden field is not reported to focusedField() even when
  // it has the focus.
  if (!o->isVisible || o->alpha <= 0) return;
  double a = alpha * std::min(1.0, o->alpha);
  display::Color t = times(tint, o->tint);
  Affine m = parent.then(Affine::place(o->x, o->y, o->xScale, o->yScale, o->rotation));
  // Returning here skips a group's children too, so the extent has to take them in.
  if (outsideOnly(*o, m)) {
    // The page still lays its input over the focused field, wherever the painting is.
    if (o->kind() == display::Kind::TextField && display::keyboardFocus() == o)
      focusedField(m, anchored(*o, o->width(), o->height()));
    return;
  }
  switch (o->kind()) {
    case display::Kind::Group: {
      auto* g = static_cast<display::Group*>(o);
      for (size_t i = 0; i < g->numChildren(); ++i) walk(g->child(i), m, a, t);
      break;
    }
    case display::Kind::ScrollList: {
      auto* g = static_cast<display::Group*>(o);
      if (pushClip(m, Box{0, 0, o->width(), o->height()})) {
        for (size_t i = 0; i < g->numChildren(); ++i) walk(g->child(i), m, a, t);
      }
      // Runs even when pushClip() returned false, so a backend must open a clip level in both
      // cases.
      popClip();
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
      // Alpha and tint go down unapplied, as the fill and the stroke each need shading.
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
    case display::Kind::Capture: {
      auto* cap = static_cast<display::Capture*>(o);
      double w = cap->width(), h = cap->height();
      capture(cap->textureId, m, anchored(*cap, w, h), shade(display::Color{}, t, a));
      break;
    }
    case display::Kind::Emitter:
      drawEmitter(*static_cast<display::Emitter*>(o), m, a, t);
      break;
  }
}

void TreePainter::drawImage(display::Image& img, const Affine& m, const display::Color& c) {
  std::string path = img.folder == display::Folder::Outside     ? img.file
                     : img.folder == display::Folder::Documents ? files::documentPath(img.file)
                                                                : artFor(img.file).path;
  if (path.empty()) return;
  std::string mask = img.mask().empty() ? "" : artFor(img.mask()).path;
  double w = img.width(), h = img.height();
  picture(path, mask, m, anchored(img, w, h), c);
}

void TreePainter::drawSprite(display::Sprite& s, const Affine& m, const display::Color& c) {
  if (s.frameWidth <= 0 || s.frameHeight <= 0) return;
  const Art& art = artFor(s.file);
  std::string mask = s.mask().empty() ? "" : artFor(s.mask()).path;
  // Frames count from 1 but the sheet index from 0: frame 9 of 6 gives index 5, frame 0 gives
  // index 0. The inner max keeps the clamp's upper bound from falling below its lower one when
  // frameCount is 0.
  int index = std::clamp(s.frame, 1, std::max(1, s.frameCount)) - 1;
  double w = s.width(), h = s.height();
  sheetFrame(s.file, art, mask, index, s.frameWidth, s.frameHeight, m, anchored(s, w, h), c);
}

void TreePainter::drawRect(display::Rect& r, const Affine& m, double alpha, const display::Color& tint) {
  double w = r.width(), h = r.height();
  rect(m, anchored(r, w, h), r.cornerRadius, shade(r.fill, tint, alpha), r.strokeWidth,
       shade(r.stroke, tint, alpha));
}

void TreePainter::drawText(display::Text& t, const Affine& m, const display::Color& c) {
  if (t.text().empty() || c.a <= 0) return;
  // The half point of slack below absorbs small measuring differences: a 100-point box wraps a
  // 101-point line but not one of 100.4.
  double boxW = t.width(), boxH = t.height();
  // The object is as wide as its wrap width when it has one; a box narrower than the text on
  // one line can only mean it wraps.
  double wrap = boxW + 0.5 < lineSize(t.text(), t.font(), t.fontSize(), t.align).w ? boxW : 0;
  // TextRun refers to the strings without copying them, so a backend must copy what it keeps
  // beyond this call.
  text(TextRun{t.text(), t.font(), t.fontSize(), wrap, t.align, -t.anchorX * boxW, -t.anchorY * boxH, boxW},
       m, c);
}

void TreePainter::drawField(display::TextField& f, const Affine& m, double alpha,
                            const display::Color& tint) {
  double w = f.width(), h = f.height();
  double x0 = -f.anchorX * w, y0 = -f.anchorY * h;
  bool focused = display::keyboardFocus() == &f;
  if (focused) focusedField(m, Box{x0, y0, w, h});
  bool empty = f.text().empty();
  const std::string& shown = empty ? f.placeholder : f.text();
  display::Color colour = empty ? display::Color{0.55, 0.55, 0.55, f.textColor.a} : f.textColor;
  display::Color c = shade(colour, tint, alpha);
  display::Size size = lineSize(shown, f.font, f.fontSize, f.align);
  // Empty text has no width, but its measured height still sizes the caret.
  double sw = shown.empty() ? 0 : size.w, sh = size.h;
  double pad = std::min(4.0, w / 10);
  // With w 100, pad is 4 and inner 92. Text 120 wide then starts at x0 - 24 in a focused field,
  // ending at x0 + 96, and at x0 + 4 in an unfocused one, whatever the alignment.
  double inner = w - 2 * pad;
  double tx = x0 + pad;
  if (f.align == display::Align::Center) tx += (inner - sw) / 2;
  if (f.align == display::Align::Right) tx += inner - sw;
  // Typing past the end of the box keeps the end in sight, as a phone's field does.
  if (sw > inner) tx = focused ? x0 + pad + inner - sw : x0 + pad;
  double ty = y0 + (h - sh) / 2;
  if (pushClip(m, Box{x0, y0, w, h})) {
    if (!shown.empty() && c.a > 0)
      text(TextRun{shown, f.font, f.fontSize, 0, display::Align::Left, tx, ty, sw}, m, c);
    if (focused && caretShown_) {
      // The caret is 1 point wide up to font size 12, and 2 at size 24.
      double cw = std::max(1.0, f.fontSize / 12), ch = sh * 0.8;
      double cx = empty ? tx - cw : tx + sw;  // before a placeholder, never inside it
      rect(m.then(Affine::translate(cx, y0 + h / 2)), Box{-0.5 * cw, -0.5 * ch, cw, ch}, 0,
           shade(f.textColor, tint, alpha), 0, display::Color{0, 0, 0, 0});
    }
  }
  popClip();
}

void TreePainter::drawEmitter(display::Emitter& e, const Affine& m, double alpha,
                              const display::Color& tint) {
  if (e.particles.empty()) return;
  display::Size sprite = particleSize(e.texture);
  std::vector<Particle> shown;
  shown.reserve(e.particles.size());
  for (const auto& p : e.particles) {
    // A particle without a positive life counts as fully aged, which also avoids dividing by zero.
    // At age 1 of 4, k is 0.25, so a scale going from 2 to 1 stands at 1.75.
    double k = p.life > 0 ? std::clamp(p.age / p.life, 0.0, 1.0) : 1;
    double s = p.scale0 + (p.scale1 - p.scale0) * k;
    double a = alpha * (e.alpha0 + (e.alpha1 - e.alpha0) * k);
    if (s <= 0 || a <= 0) continue;
    shown.push_back({p.x, p.y, sprite.w * s / 2, sprite.h * s / 2, shade(p.color, tint, a)});
  }
  // Every particle may have been dropped above, so backends are never handed an empty list.
  if (shown.empty()) return;
  particles(e.texture, e.additive, shown, m);
}

}  // namespace pictures
