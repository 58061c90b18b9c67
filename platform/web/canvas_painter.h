#pragma once
// Draws the display tree on the page's canvas (or an off-screen picture): every kind of object
// with its parents' position, scale, rotation, alpha and tint, lists and fields clipped to their
// box. The canvas does the pixels; this walks the tree and says what goes where.
#include <map>
#include <string>

#include "platform/display.h"
#include "platform/shared/affine.h"

namespace webpage {

using pictures::Affine;

class CanvasPainter {
 public:
  // `pixelsPerPoint`: canvas pixels per content point at scale 1 (texts are measured at it).
  explicit CanvasPainter(double pixelsPerPoint) : ppp_(pixelsPerPoint) {}
  void draw(display::Object* object, const Affine& toTarget);
  void setCaretShown(bool shown) { caretShown_ = shown; }
  // False when some picture was still being decoded in the last draw (draw again soon).
  bool complete() const { return complete_; }
  // Where the focused text field was drawn, in canvas pixels (the page lays its <input> there).
  struct FieldBox {
    bool shown = false;
    double x = 0, y = 0, w = 0, h = 0;
  };
  const FieldBox& focusedField() const { return field_; }

 private:
  struct Art {
    std::string path;
    double pixelsPerPoint = 1;  // 2 for a "_2x" file
  };
  const Art& artFor(const std::string& file);
  void walk(display::Object* o, const Affine& parent, double alpha, const display::Color& tint);
  void drawImage(display::Image& img, const Affine& m, const display::Color& c);
  void drawSprite(display::Sprite& s, const Affine& m, const display::Color& c);
  void drawRect(display::Rect& r, const Affine& m, double alpha, const display::Color& tint);
  void drawText(display::Text& t, const Affine& m, const display::Color& c);
  void drawField(display::TextField& f, const Affine& m, double alpha, const display::Color& tint);
  void drawCapture(display::Capture& cap, const Affine& m, double alpha);
  void drawEmitter(display::Emitter& e, const Affine& m, double alpha, const display::Color& tint);
  bool image(const std::string& path, const std::string& mask, double sx, double sy, double sw, double sh,
             const Affine& m, double x0, double y0, double w, double h, const display::Color& c);

  double ppp_;
  std::map<std::string, Art> art_;
  bool caretShown_ = true;
  bool complete_ = true;
  FieldBox field_;
};

}  // namespace webpage
