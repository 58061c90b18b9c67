/*
 * Folds what the visible part of the tree would draw into one 64-bit hash. One walk goes depth
 * first from the root, feeding a shared Hash first with what objects of different kinds have in
 * common, then with the fields of the object's own kind. The hash depends on order, so swapping
 * two overlapping siblings changes it just as moving one does.
 */
#include "platform/shared/frame_signature.h"

#include <cstring>
#include <string>

#include "platform/display.h"

namespace pictures {

namespace {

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
  // The length goes in before the bytes, so "ab" then "c" does not hash as "a" then "bc" would.
  void text(const std::string& s) {
    size_t n = s.size();
    bytes(&n, sizeof n);
    bytes(s.data(), n);
  }
  void color(const display::Color& c) {
    num(c.r);
    num(c.g);
    num(c.b);
    num(c.a);
  }
};

void walk(const display::Object& o, Hash& h) {
  // A hidden or fully faded object ends the walk for its whole subtree, so changes below it leave
  // the signature alone.
  if (!o.isVisible || o.alpha <= 0) return;
  const void* self = &o;
  // The address is hashed too: an equal object elsewhere in memory changes the result, and
  // signatures compare only within one run.
  h.bytes(&self, sizeof self);
  const double common[] = {o.x, o.y, o.anchorX, o.anchorY, o.xScale, o.yScale, o.rotation, o.alpha};
  h.bytes(common, sizeof common);
  // A group's size is its children's extent (costly to ask, and covered by them); a list's is its own.
  if (o.kind() != display::Kind::Group) {
    h.num(o.width());
    h.num(o.height());
  }
  h.color(o.tint);
  h.text(o.mask());
  switch (o.kind()) {
    case display::Kind::Group:
    case display::Kind::ScrollList: {
      auto& g = static_cast<const display::Group&>(o);
      for (size_t i = 0; i < g.numChildren(); ++i) walk(*g.child(i), h);
      break;
    }
    case display::Kind::Image: {
      auto& i = static_cast<const display::Image&>(o);
      h.text(i.file);
      h.color(i.fill);
      break;
    }
    case display::Kind::Sprite: {
      auto& s = static_cast<const display::Sprite&>(o);
      h.text(s.file);
      h.num(s.frame);
      break;
    }
    case display::Kind::Rect: {
      auto& r = static_cast<const display::Rect&>(o);
      h.color(r.fill);
      h.color(r.stroke);
      h.num(r.strokeWidth);
      h.num(r.cornerRadius);
      break;
    }
    case display::Kind::Text: {
      auto& t = static_cast<const display::Text&>(o);
      h.text(t.text());
      h.text(t.font());
      h.num(t.fontSize());
      h.num(static_cast<int>(t.align));
      h.color(t.fill);
      break;
    }
    case display::Kind::TextField: {
      auto& f = static_cast<const display::TextField&>(o);
      h.text(f.text());
      h.text(f.placeholder);
      h.num(f.fontSize);
      h.color(f.textColor);
      // Focus alone changes the signature, even when the field's text stays the same.
      h.num(display::keyboardFocus() == &f);
      break;
    }
    case display::Kind::Capture:
      h.num(static_cast<const display::Capture&>(o).textureId);
      break;
    case display::Kind::Emitter: {
      auto& e = static_cast<const display::Emitter&>(o);
      for (auto& p : e.particles) {
        const double v[] = {p.x, p.y, p.age};
        h.bytes(v, sizeof v);
      }
      h.num(static_cast<double>(e.particles.size()));
      break;
    }
  }
}

}  // namespace

uint64_t frameSignature(const display::Object& root) {
  Hash h;
  walk(root, h);
  return h.h;
}

}  // namespace pictures
