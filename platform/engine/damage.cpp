/*
 * Finds what to repaint by comparing a stored record of each drawn object with a new walk of the
 * stage. takeDamage starts a numbered walk, and Walk carries placement, opacity, tint and clip
 * down to the leaves, where each leaf's area and hash are checked against its record. Records the
 * walk did not stamp are then swept and give up their areas. Between walks the forget functions
 * drop records and queue their areas for the next takeDamage. All of them share one process-wide
 * Records.
 */
#include "platform/engine/damage.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>

#include "platform/engine/affine.h"
#include "platform/engine/internal.h"

namespace engine {

namespace {

using display::Bounds;
using display::Kind;
using display::Object;

// What an object looked like in the last picture and where it lay.
struct Drawn {
  // Hash of the object's own content together with its placement, opacity, tint and clip; equal
  // hashes count as an unchanged picture.
  uint64_t look = 0;
  Bounds area;  // content points, within the clip it was drawn under
  bool shows = false;
  uint32_t walk = 0;  // the last walk that saw it drawn
};

// The keys are bare addresses and are not owned, so a record has to go when its object dies: a new
// object at the same address would otherwise be compared with the dead one's picture.
struct Records {
  std::unordered_map<const Object*, Drawn> drawn;
  std::vector<Bounds> gone;  // areas given up since the last walk
  uint32_t walk = 0;
  bool fresh = true;  // nothing drawn yet: everything is new
};

// Objects may die after the statics of this file (the stage lives for the process): kept for good.
Records& records() {
  static auto* r = new Records();
  return *r;
}

// Hashes raw bytes, so callers pass doubles or arrays of doubles, which have no padding whose
// stray contents could change the result.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  }
  void num(double v) { bytes(&v, sizeof v); }
  // The length goes in first so that neighbouring texts cannot run together: "ab","c" and "a","bc"
  // hash differently.
  void text(const std::string& s) {
    size_t n = s.size();
    bytes(&n, sizeof n);
    bytes(s.data(), n);
  }
  void color(const display::Color& c) {
    const double v[] = {c.r, c.g, c.b, c.a};
    bytes(v, sizeof v);
  }
};

// The anchor point is the local origin: a width of 100 with anchorX 0.5 spans -50 to 50, with
// anchorX 0 it spans 0 to 100.
Bounds anchoredBox(const Object& o) {
  double w = o.width(), h = o.height();
  return {-o.anchorX * w, -o.anchorY * h, (1 - o.anchorX) * w, (1 - o.anchorY) * h};
}

Bounds grown(Bounds b, double dx, double dy) {
  return {b.xMin - dx, b.yMin - dy, b.xMax + dx, b.yMax + dy};
}

// A particle picture's size in points, read once per file.
display::Size particleSize(const std::string& texture) {
  static auto* sizes = new std::map<std::string, display::Size>();
  if (texture.empty()) return {3, 3};
  auto it = sizes->find(texture);
  if (it != sizes->end()) return it->second;
  display::Size s{3, 3};
  // A failed read is stored too, so the file is not tried again for each particle on each walk.
  if (!display::imageSize(texture, display::Folder::Resources, s)) s = {3, 3};
  return sizes->emplace(texture, s).first->second;
}

// Joins the boxes of all particles. With none it returns false and leaves `out` untouched.
bool emitterExtent(const display::Emitter& e, Bounds& out) {
  display::Size sprite = particleSize(e.texture);
  bool any = false;
  for (const auto& p : e.particles) {
    // Scale runs from scale0 to scale1 over the particle's life; a life of zero or less counts as
    // finished. Age 1 of life 4 with scales 1 and 3 gives k 0.25 and s 1.5, so a 3 point sprite
    // reaches 2.25 points each way.
    double k = p.life > 0 ? std::clamp(p.age / p.life, 0.0, 1.0) : 1;
    double s = std::abs(p.scale0 + (p.scale1 - p.scale0) * k);
    Bounds b{p.x - sprite.w * s / 2, p.y - sprite.h * s / 2, p.x + sprite.w * s / 2, p.y + sprite.h * s / 2};
    if (!any) {
      out = b;
      any = true;
    } else {
      out = {std::min(out.xMin, b.xMin), std::min(out.yMin, b.yMin), std::max(out.xMax, b.xMax),
             std::max(out.yMax, b.yMax)};
    }
  }
  return any;
}

// Boxes that only touch do not meet. On false, `out` may be inside out and is not an area to use.
bool meets(const Bounds& a, const Bounds& b, Bounds& out) {
  out = {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax),
         std::min(a.yMax, b.yMax)};
  return out.xMin < out.xMax && out.yMin < out.yMax;
}

// The upright box around all four moved corners; two opposite corners would not be enough once the
// object is rotated.
Bounds under(const Affine& m, const Bounds& b) {
  double xs[4], ys[4];
  m.apply(b.xMin, b.yMin, xs[0], ys[0]);
  m.apply(b.xMax, b.yMin, xs[1], ys[1]);
  m.apply(b.xMax, b.yMax, xs[2], ys[2]);
  m.apply(b.xMin, b.yMax, xs[3], ys[3]);
  return {*std::min_element(xs, xs + 4), *std::min_element(ys, ys + 4), *std::max_element(xs, xs + 4),
          *std::max_element(ys, ys + 4)};
}

bool same(const Bounds& a, const Bounds& b) {
  return a.xMin == b.xMin && a.yMin == b.yMin && a.xMax == b.xMax && a.yMax == b.yMax;
}

// Everything of an object's own that its picture depends on, besides its place and shading.
void hashOwn(const Object& o, bool caretShown, Hash& h) {
  // A field that changes the picture but is missing from this function would leave the old picture
  // standing, so a new drawable field belongs here as well.
  const double common[] = {o.width(), o.height(), o.anchorX, o.anchorY};
  h.bytes(common, sizeof common);
  h.num(static_cast<int>(o.kind()));
  h.text(o.mask());
  switch (o.kind()) {
    case Kind::Group:
    case Kind::ScrollList:
      break;
    case Kind::Image: {
      auto& i = static_cast<const display::Image&>(o);
      h.text(i.file);
      h.num(static_cast<int>(i.folder));
      h.color(i.fill);
      break;
    }
    case Kind::Sprite: {
      auto& s = static_cast<const display::Sprite&>(o);
      h.text(s.file);
      const double v[] = {static_cast<double>(s.frame), static_cast<double>(s.frameWidth),
                          static_cast<double>(s.frameHeight), static_cast<double>(s.frameCount)};
      h.bytes(v, sizeof v);
      break;
    }
    case Kind::Rect: {
      auto& r = static_cast<const display::Rect&>(o);
      h.color(r.fill);
      h.color(r.stroke);
      h.num(r.strokeWidth);
      h.num(r.cornerRadius);
      break;
    }
    case Kind::Text: {
      auto& t = static_cast<const display::Text&>(o);
      h.text(t.text());
      h.text(t.font());
      h.num(t.fontSize());
      h.num(t.wrapWidth());
      h.num(static_cast<int>(t.align));
      h.color(t.fill);
      break;
    }
    case Kind::TextField: {
      auto& f = static_cast<const display::TextField&>(o);
      h.text(f.text());
      h.text(f.placeholder);
      h.text(f.font);
      h.num(f.fontSize);
      h.num(static_cast<int>(f.align));
      h.color(f.textColor);
      bool focused = display::keyboardFocus() == &f;
      // Three states, so a blinking caret changes the hash of the focused field and no other.
      h.num(focused ? (caretShown ? 2 : 1) : 0);
      break;
    }
    case Kind::Capture:
      h.num(static_cast<const display::Capture&>(o).textureId);
      break;
    case Kind::Emitter: {
      auto& e = static_cast<const display::Emitter&>(o);
      h.text(e.texture);
      const double v[] = {e.alpha0, e.alpha1, e.additive ? 1.0 : 0.0,
                          static_cast<double>(e.particles.size())};
      h.bytes(v, sizeof v);
      for (const auto& p : e.particles) {
        const double q[] = {p.x, p.y, p.age, p.life, p.scale0, p.scale1};
        h.bytes(q, sizeof q);
        h.color(p.color);
      }
      break;
    }
  }
}

// The walk of the tree as the painters make it (platform/shared/tree_painter.cpp): the same
// visibility, shading, placement and clips.
class Walk {
 public:
  Walk(bool caretShown, std::vector<Bounds>& out) : caret_(caretShown), out_(out) {}

  void visit(const Object& o, const Affine& parent, double alpha, const display::Color& tint,
             const Bounds& clip) {
    // Returning early leaves the records of the whole subtree unstamped, and takeDamage then gives
    // up their areas.
    if (!o.isVisible || o.alpha <= 0) return;
    double a = alpha * std::min(1.0, o.alpha);
    display::Color t{tint.r * o.tint.r, tint.g * o.tint.g, tint.b * o.tint.b, tint.a * o.tint.a};
    Affine m = parent.then(Affine::place(o.x, o.y, o.xScale, o.yScale, o.rotation));
    if (o.kind() == Kind::Group || o.kind() == Kind::ScrollList) {
      auto& g = static_cast<const display::Group&>(o);
      Bounds inner = clip;
      // Children of a list are cut to its box within the outer clip, so nested lists narrow step
      // by step; a list wholly outside skips its children.
      if (o.kind() == Kind::ScrollList && !meets(clip, under(m, {0, 0, o.width(), o.height()}), inner))
        return;
      for (size_t i = 0; i < g.numChildren(); ++i) visit(*g.child(i), m, a, t, inner);
      return;
    }
    leaf(o, m, a, t, clip);
  }

 private:
  void leaf(const Object& o, const Affine& m, double alpha, const display::Color& tint, const Bounds& clip) {
    Bounds extent;
    if (!drawnExtent(o, extent)) return;
    Bounds area;
    bool shows = meets(clip, under(m, extent), area);
    Hash h;
    hashOwn(o, caret_, h);
    // The clip is part of the look, since a moved clip can uncover other parts of an object that
    // itself stayed put.
    const double place[] = {m.a,   m.b,       m.c,       m.d,       m.tx,     m.ty,
                            alpha, clip.xMin, clip.yMin, clip.xMax, clip.yMax};
    h.bytes(place, sizeof place);
    h.color(tint);
    Records& r = records();
    // A missing record is created here with walk 0, a number no real walk has, which is how a new
    // object is told apart.
    Drawn& d = r.drawn[&o];
    bool isNew = d.walk == 0;
    if (isNew || d.look != h.h || d.shows != shows || (shows && !same(d.area, area))) {
      // Both areas are needed: the old one to clear what was there, the new one to draw it. An
      // object out of sight before and now adds neither.
      if (!isNew && d.shows) out_.push_back(d.area);
      if (shows) out_.push_back(area);
    }
    // Stamped even when nothing changed or shows, or the sweep would take the object for gone.
    d = {h.h, area, shows, r.walk};
  }

  bool caret_;
  std::vector<Bounds>& out_;
};

// Without a record this does nothing. The pointer serves only as a key and is not followed here.
void forgetOne(const Object* o) {
  Records& r = records();
  auto it = r.drawn.find(o);
  if (it == r.drawn.end()) return;
  if (it->second.shows) r.gone.push_back(it->second.area);
  r.drawn.erase(it);
}

// Reads kinds and children, so the subtree must still be alive and whole.
void forgetTree(const Object* o) {
  forgetOne(o);
  if (o->kind() == Kind::Group || o->kind() == Kind::ScrollList) {
    auto* g = static_cast<const display::Group*>(o);
    for (size_t i = 0; i < g->numChildren(); ++i) forgetTree(g->child(i));
  }
}

}  // namespace

bool drawnExtent(const Object& o, Bounds& out) {
  switch (o.kind()) {
    case Kind::Group:
    case Kind::ScrollList:
      return false;
    case Kind::Image:
    case Kind::Sprite:
    case Kind::Capture:
    case Kind::TextField:
      out = anchoredBox(o);
      return true;
    case Kind::Rect: {
      auto& r = static_cast<const display::Rect&>(o);
      // Half the stroke lies outside the box: a width of 4 adds 2 points on each side.
      double stroke = r.strokeWidth > 0 ? r.strokeWidth / 2 : 0;
      out = grown(anchoredBox(o), stroke, stroke);
      return true;
    }
    case Kind::Text: {
      auto& t = static_cast<const display::Text&>(o);
      // Glyphs may reach a little past the measured line; a wrapped text's longest word past its
      // wrap width, on either side as it is aligned: such a text may cover its whole band.
      double pad = t.fontSize() / 4;
      out = grown(anchoredBox(o), pad, pad);
      // The huge width is harmless for the damage list, because leaf cuts it to the clip.
      if (t.wrapWidth() > 0) {
        out.xMin = -1e6;
        out.xMax = 1e6;
      }
      return true;
    }
    case Kind::Emitter:
      return emitterExtent(static_cast<const display::Emitter&>(o), out);
  }
  return false;
}

std::vector<Bounds> takeDamage(bool caretShown) {
  Records& r = records();
  // Skips 0 when the counter wraps, as 0 marks a record that was just created.
  if (++r.walk == 0) r.walk = 1;
  // Starts with the areas given up between walks; the list is handed over once and then emptied.
  std::vector<Bounds> out = std::move(r.gone);
  r.gone.clear();
  Bounds screen{0, 0, display::contentWidth(), display::contentHeight()};
  Walk(caretShown, out).visit(display::stage(), Affine{}, 1, display::Color{}, screen);
  // What the walk did not meet is no longer drawn (hidden, faded out, gone with its group).
  for (auto it = r.drawn.begin(); it != r.drawn.end();) {
    if (it->second.walk == r.walk) {
      ++it;
      continue;
    }
    if (it->second.shows) out.push_back(it->second.area);
    it = r.drawn.erase(it);
  }
  // The walk still runs on a first picture, to fill the records the next call compares with; only
  // its list is replaced by the whole screen.
  if (r.fresh) {
    r.fresh = false;
    out.assign(1, screen);
  }
  return out;
}

namespace internal {

// With no records there is nothing to give up, which spares walking the subtree.
void forgetDrawn(const display::Object* subtree) {
  if (!records().drawn.empty()) forgetTree(subtree);
}

void forgetDrawnSelf(const display::Object* object) {
  if (!records().drawn.empty()) forgetOne(object);
}

// The walk number runs on; with the records gone, every object counts as new anyway.
void resetDamage() {
  Records& r = records();
  r.drawn.clear();
  r.gone.clear();
  r.fresh = true;
}

}  // namespace internal

}  // namespace engine
