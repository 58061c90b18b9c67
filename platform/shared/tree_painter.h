#pragma once
// Walks the display tree the way every drawing backend shows it: visibility, alpha, tint and each
// parent's placement passed down, lists and fields clipped to their box, a sprite's frame picked,
// a text field's text and caret laid out, particles aged. A backend says only how its pixels are
// made: the primitives below, each given the matrix from local points to its target's pixels.
#include <map>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/shared/affine.h"
#include "platform/shared/repaint_areas.h"

namespace pictures {

class TreePainter {
 public:
  virtual ~TreePainter() = default;
  // Whether the caret of the focused text field shows in this frame.
  void setCaretShown(bool shown) { caretShown_ = shown; }
  // Only these pixels of the target are painted (the backend clips to them): what lies wholly
  // outside is not drawn at all. nullptr: the whole target.
  void setOnly(const std::vector<PixelRect>* rects) { only_ = rects; }

 protected:
  // A box in an object's local points.
  struct Box {
    double x0 = 0, y0 = 0, w = 0, h = 0;
  };
  // A picture the game names by file, as found on disk.
  struct Art {
    std::string path;
    double pixelsPerPoint = 1;  // 2 for a "_2x" file, 4 for a "_4x" one
  };
  // A text set in one piece: left, centred or right in a box `boxW` wide at (x0, y0);
  // `wrap` > 0 breaks it into lines that wide.
  struct TextRun {
    const std::string& text;
    const std::string& font;
    double size = 0, wrap = 0;
    display::Align align = display::Align::Left;
    double x0 = 0, y0 = 0, boxW = 0;
  };
  // One particle as drawn: its centre, half its size, its colour (tint and alpha in it).
  struct Particle {
    double x = 0, y = 0, halfW = 0, halfH = 0;
    display::Color color;
  };

  // Draws `object` (and its children) with `toTarget` mapping its parent's space to pixels.
  void paint(display::Object* object, const Affine& toTarget);
  const Art& artFor(const std::string& file);
  // The box of `o`, `w` x `h` points, around its anchor.
  static Box anchored(const display::Object& o, double w, double h);

  // The backend's primitives. Colours come with tint and alpha applied, alpha within 0..1.
  virtual void picture(const std::string& path, const std::string& mask, const Affine& m, const Box& box,
                       const display::Color& c) = 0;
  // Frame `index` (from 0, row by row) of the sheet `file`, its frames `frameW` x `frameH` points.
  virtual void sheetFrame(const std::string& file, const Art& sheet, const std::string& mask, int index,
                          double frameW, double frameH, const Affine& m, const Box& box,
                          const display::Color& c) = 0;
  virtual void rect(const Affine& m, const Box& box, double cornerRadius, const display::Color& fill,
                    double strokeWidth, const display::Color& stroke) = 0;
  // The size of `text` unwrapped (lines break only at '\n'); its width 0 when it cannot be set.
  virtual display::Size lineSize(const std::string& text, const std::string& font, double size,
                                 display::Align align) = 0;
  virtual void text(const TextRun& run, const Affine& m, const display::Color& c) = 0;
  // Narrows drawing to `box` until the matching popClip(); false when nothing inside would show.
  virtual bool pushClip(const Affine& m, const Box& box) = 0;
  virtual void popClip() = 0;
  virtual void capture(int textureId, const Affine& m, const Box& box, const display::Color& c) = 0;
  // How large a particle of `texture` (an art file, "" for a plain dot) is at scale 1, in points.
  virtual display::Size particleSize(const std::string& texture) = 0;
  virtual void particles(const std::string& texture, bool additive, const std::vector<Particle>& all,
                         const Affine& m) = 0;
  // Where the focused text field is drawn this frame (a page lays its own input over it).
  virtual void focusedField(const Affine& /*m*/, const Box& /*box*/) {}

 private:
  void walk(display::Object* o, const Affine& parent, double alpha, const display::Color& tint);
  void drawImage(display::Image& img, const Affine& m, const display::Color& c);
  void drawSprite(display::Sprite& s, const Affine& m, const display::Color& c);
  void drawRect(display::Rect& r, const Affine& m, double alpha, const display::Color& tint);
  void drawText(display::Text& t, const Affine& m, const display::Color& c);
  void drawField(display::TextField& f, const Affine& m, double alpha, const display::Color& tint);
  void drawEmitter(display::Emitter& e, const Affine& m, double alpha, const display::Color& tint);

  // Whether `o` (placed by `m`) draws nothing inside the rectangles being painted.
  bool outsideOnly(const display::Object& o, const Affine& m) const;

  std::map<std::string, Art> art_;
  bool caretShown_ = true;
  const std::vector<PixelRect>* only_ = nullptr;
};

// `c` tinted and faded, its alpha kept within 0..1.
display::Color shade(const display::Color& c, const display::Color& tint, double alpha);

}  // namespace pictures
