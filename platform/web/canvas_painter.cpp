/*
 * Turns what the shared tree walk asks for into calls on the page's canvas, each transform passed
 * as its six numbers and each box in local units. draw() resets the per-draw state and starts the
 * walk, which calls back into the overrides here. On the way image() may lower the completeness
 * flag and focusedField() records a box, so both are to be read after draw() returns and describe
 * that draw alone.
 */
#include "platform/web/canvas_painter.h"

#include <algorithm>
#include <cmath>

#include "platform/web/page_js.h"

namespace webpage {

namespace {

int alignCode(display::Align a) {
  return a == display::Align::Center ? 1 : a == display::Align::Right ? 2 : 0;
}

}  // namespace

void CanvasPainter::draw(display::Object* object, const Affine& toTarget) {
  complete_ = true;
  field_ = {};
  paint(object, toTarget);
}

void CanvasPainter::image(const std::string& path, const std::string& mask, double sx, double sy, double sw,
                          double sh, const Affine& m, const Box& box, const display::Color& c) {
  // Skipped before the canvas is asked, so an invisible picture still decoding doesn't mark the
  // draw incomplete.
  if (c.a <= 0) return;
  bool drawn = ovr_draw_image(path.c_str(), mask.c_str(), sx, sy, sw, sh, m.a, m.b, m.c, m.d, m.tx, m.ty,
                              box.x0, box.y0, box.w, box.h, c.r, c.g, c.b, c.a) != 0;
  // Only lowered here: one late picture keeps the whole draw incomplete, whatever is painted after
  // it.
  if (!drawn) complete_ = false;
}

void CanvasPainter::picture(const std::string& path, const std::string& mask, const Affine& m, const Box& box,
                            const display::Color& c) {
  image(path, mask, 0, 0, -1, -1, m, box, c);
}

void CanvasPainter::sheetFrame(const std::string& file, const Art& sheet, const std::string& mask, int index,
                               double frameW, double frameH, const Affine& m, const Box& box,
                               const display::Color& c) {
  display::Size size;
  // Without a size there is no column count: nothing is drawn, and the draw still counts as
  // complete.
  if (!display::imageSize(file, display::Folder::Resources, size)) return;
  // Frames are laid in points; the sheet's own pixels may be twice as many ("_2x").
  int cols = std::max(1, static_cast<int>(std::floor(size.w / frameW + 1e-6)));
  // The cell is found in points, then scaled to pixels: a sheet 96 points wide with 32-point
  // frames has 3 columns, so index 4 is column 1, row 1, and at k = 2 its left edge is pixel 64.
  double k = sheet.pixelsPerPoint;
  image(sheet.path, mask, (index % cols) * frameW * k, (index / cols) * frameH * k, frameW * k, frameH * k, m,
        box, c);
}

void CanvasPainter::rect(const Affine& m, const Box& box, double cornerRadius, const display::Color& fill,
                         double strokeWidth, const display::Color& stroke) {
  ovr_draw_rect(m.a, m.b, m.c, m.d, m.tx, m.ty, box.x0, box.y0, box.w, box.h, cornerRadius, fill.r, fill.g,
                fill.b, fill.a, strokeWidth, stroke.r, stroke.g, stroke.b, stroke.a);
}

display::Size CanvasPainter::lineSize(const std::string& text, const std::string&, double size,
                                      display::Align) {
  double out[2] = {0, 0};
  ovr_text_measure(text.c_str(), size, 0, ppp_, out);
  return {out[0], out[1]};
}

void CanvasPainter::text(const TextRun& run, const Affine& m, const display::Color& c) {
  ovr_draw_text(run.text.c_str(), run.size, run.wrap, alignCode(run.align), m.a, m.b, m.c, m.d, m.tx, m.ty,
                run.x0, run.y0, run.boxW, c.r, c.g, c.b, c.a);
}

bool CanvasPainter::pushClip(const Affine& m, const Box& box) {
  // The clip takes two opposite corners, where the drawing calls take a corner and a size.
  ovr_clip_push(m.a, m.b, m.c, m.d, m.tx, m.ty, box.x0, box.y0, box.x0 + box.w, box.y0 + box.h);
  return true;
}

void CanvasPainter::popClip() {
  ovr_clip_pop();
}

void CanvasPainter::capture(int textureId, const Affine& m, const Box& box, const display::Color& c) {
  if (textureId <= 0 || c.a <= 0) return;
  ovr_draw_target(textureId, m.a, m.b, m.c, m.d, m.tx, m.ty, box.x0, box.y0, box.w, box.h, c.a);
}

display::Size CanvasPainter::particleSize(const std::string& texture) {
  display::Size size{3, 3};
  if (!texture.empty() && !display::imageSize(texture, display::Folder::Resources, size)) return {3, 3};
  return size;
}

void CanvasPainter::particles(const std::string& texture, bool additive, const std::vector<Particle>& all,
                              const Affine& m) {
  display::Size size;
  std::string path;
  // Otherwise the path stays empty, and the particles are sent all the same.
  if (!texture.empty() && display::imageSize(texture, display::Folder::Resources, size))
    path = artFor(texture).path;
  std::vector<double> data;
  data.reserve(all.size() * 8);
  for (const Particle& p : all)
    data.insert(data.end(), {p.x, p.y, p.halfW, p.halfH, p.color.r, p.color.g, p.color.b, p.color.a});
  ovr_draw_particles(path.c_str(), additive ? 1 : 0, static_cast<int>(all.size()), data.data(), m.a, m.b, m.c,
                     m.d, m.tx, m.ty);
}

void CanvasPainter::focusedField(const Affine& m, const Box& box) {
  double ax, ay, bx, by;
  m.apply(box.x0, box.y0, ax, ay);
  m.apply(box.x0 + box.w, box.y0 + box.h, bx, by);
  // A mirroring transform swaps the corners: x from 10 to 50 mapped to -10 and -50 gives left edge
  // -50, width 40.
  field_ = {true, std::min(ax, bx), std::min(ay, by), std::abs(bx - ax), std::abs(by - ay)};
}

}  // namespace webpage
