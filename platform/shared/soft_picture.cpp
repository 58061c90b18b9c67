/*
 * Draws an object into a memory buffer and writes it as a PNG. saveSoftPng works out the transform
 * from the object's bounds, and SoftPainter receives the drawing calls of TreePainter. Pictures,
 * sheet frames and rectangles all pass through forEachPixel, which maps output pixels back to
 * local points inside the current clip, and then through over, which blends one pixel. The clip
 * stack and the picture cache live as long as the painter, which serves a single save.
 */
#include "platform/shared/soft_picture.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "platform/shared/png.h"
#include "platform/shared/stage_backend.h"
#include "platform/shared/tree_painter.h"
#include "platform/utf8.h"

namespace pictures {

namespace {

constexpr int kLargestSide = 4096;

struct Rgba {
  int w = 0, h = 0;
  std::vector<unsigned char> px;  // 4 bytes a pixel, rows top to bottom
};

// A clip in whole output pixels, right and bottom edges excluded.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // Intersecting two boxes that lie apart gives crossed edges, which count as empty here.
  bool empty() const { return x1 <= x0 || y1 <= y0; }
};

class SoftPainter : public TreePainter {
 public:
  SoftPainter(int w, int h) : w_(w), px_(static_cast<size_t>(w) * h * 4, 0) {
    // The whole picture is the bottom clip, so clips_.back() always exists and no pixel outside
    // the buffer is written.
    clips_.push_back({0, 0, w, h});
  }
  void draw(display::Object* object, const Affine& m) { paint(object, m); }
  const std::vector<unsigned char>& pixels() const { return px_; }

 protected:
  void picture(const std::string& path, const std::string& mask, const Affine& m, const Box& box,
               const display::Color& c) override {
    const Rgba* pic = loaded(path, mask);
    if (pic) blit(*pic, 0, 0, pic->w, pic->h, m, box, c);
  }

  void sheetFrame(const std::string&, const Art& sheet, const std::string& mask, int index, double frameW,
                  double frameH, const Affine& m, const Box& box, const display::Color& c) override {
    const Rgba* pic = loaded(sheet.path, mask);
    if (!pic) return;
    // Sheet frames are sized in points: 32 points at 2 pixels a point cut 64-pixel cells. In a
    // sheet 256 pixels wide that makes 4 columns, so index 5 (counted from 0) starts at (64, 64).
    const int fw = static_cast<int>(std::lround(frameW * sheet.pixelsPerPoint));
    const int fh = static_cast<int>(std::lround(frameH * sheet.pixelsPerPoint));
    if (fw <= 0 || fh <= 0) return;
    const int columns = std::max(1, pic->w / fw);
    blit(*pic, index % columns * fw, index / columns * fh, fw, fh, m, box, c);
  }

  void rect(const Affine& m, const Box& box, double cornerRadius, const display::Color& fill,
            double strokeWidth, const display::Color& stroke) override {
    const double r = std::clamp(cornerRadius, 0.0, std::min(box.w, box.h) / 2);
    forEachPixel(m, box, [&](double x, double y, unsigned char* dst) {
      // Distance inside the rounded box's edge, in local points (negative: outside).
      const double dx = std::max({box.x0 + r - x, x - (box.x0 + box.w - r), 0.0});
      const double dy = std::max({box.y0 + r - y, y - (box.y0 + box.h - r), 0.0});
      const double edge = std::min({x - box.x0, box.x0 + box.w - x, y - box.y0, box.y0 + box.h - y});
      // dx and dy are both positive only in a corner's square, where distance is measured from the
      // arc's centre: with r = 10, a point 3 and 4 past the centre is 10 - 5 = 5 inside. Elsewhere
      // the nearest straight edge counts.
      const double inside = dx > 0 && dy > 0 ? r - std::hypot(dx, dy) : edge;
      if (inside < 0) return;
      // The stroke lies wholly within the box and replaces the fill there, so a translucent stroke
      // does not show the fill beneath it.
      over(dst, strokeWidth > 0 && inside < strokeWidth ? stroke : fill, nullptr);
    });
  }

  display::Size lineSize(const std::string& text, const std::string&, double size, display::Align) override {
    // An estimate from the character count, with no font consulted: 10 characters at size 20
    // measure 110 by 25.
    return {utf8::countChars(text) * size * 0.55, size * 1.25};
  }
  void text(const TextRun&, const Affine&, const display::Color&) override {}

  bool pushClip(const Affine& m, const Box& box) override {
    PixelBox b = bounds(m, box);
    const PixelBox& top = clips_.back();
    b = {std::max(b.x0, top.x0), std::max(b.y0, top.y0), std::min(b.x1, top.x1), std::min(b.y1, top.y1)};
    // Pushed even when empty, so that each push adds exactly one entry for popClip to take off.
    clips_.push_back(b);
    return !b.empty();
  }
  void popClip() override {
    if (clips_.size() > 1) clips_.pop_back();
  }

  void capture(int, const Affine&, const Box&, const display::Color&) override {}
  display::Size particleSize(const std::string&) override { return {0, 0}; }
  void particles(const std::string&, bool, const std::vector<Particle>&, const Affine&) override {}

 private:
  // The picture at `path`, with `mask` stretched over it (white shows, black hides, as the
  // drawing backends do); null when it does not read.
  const Rgba* loaded(const std::string& path, const std::string& mask) {
    const std::string key = path + "\n" + mask;
    auto it = cache_.find(key);
    // A picture that failed to read stays cached with no pixels, so the file is not tried again by
    // this painter.
    if (it != cache_.end()) return it->second.px.empty() ? nullptr : &it->second;
    Rgba& pic = cache_[key];
    if (!png::readRgba(path, pic.w, pic.h, pic.px)) {
      pic.px.clear();
      return nullptr;
    }
    Rgba m;
    // A mask that cannot be read leaves the picture unmasked rather than failing it.
    if (!mask.empty() && png::readRgba(mask, m.w, m.h, m.px) && m.w > 0 && m.h > 0) {
      for (int y = 0; y < pic.h; ++y) {
        for (int x = 0; x < pic.w; ++x) {
          // Nearest mask pixel by proportion: at x = 60 in a picture 100 wide, a mask 50 wide is
          // read at column 30.
          const unsigned char* s = &m.px[(static_cast<size_t>(y * m.h / pic.h) * m.w + x * m.w / pic.w) * 4];
          // The weights add up to 256, so the shift brings pure white to exactly 255 and black to
          // 0.
          const unsigned lum = (s[0] * 77u + s[1] * 150u + s[2] * 29u) >> 8;
          unsigned char& a = pic.px[(static_cast<size_t>(y) * pic.w + x) * 4 + 3];
          a = static_cast<unsigned char>(a * lum * s[3] / (255u * 255u));
        }
      }
    }
    return &pic;
  }

  // The output pixels that `box` (local points, placed by `m`) may cover.
  PixelBox bounds(const Affine& m, const Box& box) const {
    double xs[4], ys[4];
    m.apply(box.x0, box.y0, xs[0], ys[0]);
    m.apply(box.x0 + box.w, box.y0, xs[1], ys[1]);
    m.apply(box.x0, box.y0 + box.h, xs[2], ys[2]);
    m.apply(box.x0 + box.w, box.y0 + box.h, xs[3], ys[3]);
    return {static_cast<int>(std::floor(*std::min_element(xs, xs + 4))),
            static_cast<int>(std::floor(*std::min_element(ys, ys + 4))),
            static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))),
            static_cast<int>(std::ceil(*std::max_element(ys, ys + 4)))};
  }

  // Calls `at` with the local point under the centre of every output pixel in the clip that
  // `box` covers, and that pixel.
  template <class At>
  void forEachPixel(const Affine& m, const Box& box, At at) {
    const double det = m.a * m.d - m.b * m.c;
    // A transform that flattens the box to a line has no inverse, and the division by det below
    // needs one.
    if (std::abs(det) < 1e-12 || box.w <= 0 || box.h <= 0) return;
    PixelBox b = bounds(m, box);
    const PixelBox& clip = clips_.back();
    b = {std::max(b.x0, clip.x0), std::max(b.y0, clip.y0), std::min(b.x1, clip.x1), std::min(b.y1, clip.y1)};
    for (int py = b.y0; py < b.y1; ++py) {
      for (int px = b.x0; px < b.x1; ++px) {
        const double ox = px + 0.5 - m.tx, oy = py + 0.5 - m.ty;
        // The inverse of m, taken at the pixel's centre. The bounds of a rotated box also take in
        // pixels outside it, which the next test drops.
        const double x = (m.d * ox - m.c * oy) / det, y = (m.a * oy - m.b * ox) / det;
        if (x < box.x0 || y < box.y0 || x >= box.x0 + box.w || y >= box.y0 + box.h) continue;
        at(x, y, &px_[(static_cast<size_t>(py) * w_ + px) * 4]);
      }
    }
  }

  // The part (sx, sy, sw, sh) of `pic` stretched over `box`, nearest pixel.
  void blit(const Rgba& pic, int sx, int sy, int sw, int sh, const Affine& m, const Box& box,
            const display::Color& c) {
    if (sw <= 0 || sh <= 0) return;
    forEachPixel(m, box, [&](double x, double y, unsigned char* dst) {
      // Maps the position across the box to the same fraction of the source part: a quarter of the
      // way along a part 64 wide that starts at 64 gives column 80. The clamp keeps the lookup
      // inside the picture.
      const int u = std::clamp(sx + static_cast<int>((x - box.x0) / box.w * sw), 0, pic.w - 1);
      const int v = std::clamp(sy + static_cast<int>((y - box.y0) / box.h * sh), 0, pic.h - 1);
      over(dst, c, &pic.px[(static_cast<size_t>(v) * pic.w + u) * 4]);
    });
  }

  // Lays colour `c` (times the picture's pixel `src`, when there is one) over `dst`.
  static void over(unsigned char* dst, const display::Color& c, const unsigned char* src) {
    double r = c.r, g = c.g, b = c.b, a = std::clamp(c.a, 0.0, 1.0);
    if (src) {
      r *= src[0] / 255.0;
      g *= src[1] / 255.0;
      b *= src[2] / 255.0;
      a *= src[3] / 255.0;
    }
    // Past this point a is above 0, hence oa is too, and mix can divide by it.
    if (a <= 0) return;
    const double da = dst[3] / 255.0, oa = a + da * (1 - a);
    // Colours are stored without alpha multiplied in, so the blended sum is divided by the
    // resulting alpha: white at alpha 0.5 over opaque black gives 128, and over an empty pixel
    // stays 255 with alpha 128.
    auto mix = [&](double s, unsigned char d) {
      return static_cast<unsigned char>(
          std::lround(std::clamp((s * a + d / 255.0 * da * (1 - a)) / oa, 0.0, 1.0) * 255));
    };
    dst[0] = mix(r, dst[0]);
    dst[1] = mix(g, dst[1]);
    dst[2] = mix(b, dst[2]);
    dst[3] = static_cast<unsigned char>(std::lround(oa * 255));
  }

  int w_;
  std::vector<unsigned char> px_;
  std::vector<PixelBox> clips_;
  // Map entries do not move when others are added, so pointers from loaded stay valid while the
  // painter lives.
  std::map<std::string, Rgba> cache_;
};

}  // namespace

bool saveSoftPng(display::Object* object, const std::string& path, int w, int h) {
  if (!object || w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) return false;
  display::Bounds b = object->contentBounds();
  if (b.width() <= 0 || b.height() <= 0) return false;
  // Each axis is scaled on its own, so proportions change if w x h has another shape. With xMin =
  // 10, a width of 50 and w = 100, the scale is 2 and the shift -20: 10 lands on 0 and 60 on 100.
  Affine fit{w / b.width(), 0, 0, h / b.height(), -b.xMin * w / b.width(), -b.yMin * h / b.height()};
  SoftPainter painter(w, h);
  // Points pass through the ancestors' placement first and fit last.
  painter.draw(object, fit.then(parentPlacement(*object)));
  std::string error;
  return png::writeInPlace(
      path,
      [&](const std::string& part, std::string& why) {
        if (png::writeRgba(part, w, h, painter.pixels().data())) return true;
        why = "cannot write " + part;
        return false;
      },
      error);
}

}  // namespace pictures
