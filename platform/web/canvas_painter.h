#pragma once
// Draws the display tree on the page's canvas (or an off-screen picture). The canvas does the
// pixels; the walk is the shared one, and this says what each primitive is on the canvas.
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/shared/affine.h"
#include "platform/shared/tree_painter.h"

namespace webpage {

using pictures::Affine;

class CanvasPainter : public pictures::TreePainter {
 public:
  // `pixelsPerPoint`: canvas pixels per content point at scale 1 (texts are measured at it).
  explicit CanvasPainter(double pixelsPerPoint) : ppp_(pixelsPerPoint) {}
  void draw(display::Object* object, const Affine& toTarget);
  // False when some picture was still being decoded in the last draw (draw again soon).
  bool complete() const { return complete_; }
  // Where the focused text field was drawn, in canvas pixels (the page lays its <input> there).
  struct FieldBox {
    bool shown = false;
    double x = 0, y = 0, w = 0, h = 0;
  };
  const FieldBox& focusedField() const { return field_; }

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
  void focusedField(const Affine& m, const Box& box) override;

  // A picture (or the part `sx, sy, sw, sh` of it in its pixels; sw < 0: all of it) over `box`.
  void image(const std::string& path, const std::string& mask, double sx, double sy, double sw, double sh,
             const Affine& m, const Box& box, const display::Color& c);

  double ppp_;
  bool complete_ = true;
  FieldBox field_;
};

}  // namespace webpage
