#pragma once
// What a drawing backend does the same on every device: the content's scale on the screen, the
// letterbox in whatever the device gives it, painting again only where the picture changed, the
// caret's blink, the blurred captures (freed once no object shows them) and an object saved as a
// picture. A backend supplies its pixels: how large its output is, how it paints the stage (all
// of it, or within a few rectangles) into the picture it keeps, how it blurs the stage into a
// picture of its own, how it draws an object into a file.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/shared/affine.h"
#include "platform/shared/repaint_areas.h"

namespace pictures {

// The screen's picture shown centred and whole in an output of another shape.
struct Letterbox {
  double scale = 1;       // output pixels per screen pixel
  double x0 = 0, y0 = 0;  // the picture's corner in the output, on whole pixels
};

class StageBackend : public engine::Backend {
 public:
  // `screenW` x `screenH`: device pixels of the screen the game believes it has.
  // `scripted`: driven by commands on the virtual clock (no dialogs, no blocking, sounds end at once).
  StageBackend(int screenW, int screenH, bool scripted);

  int captureStage(double blurX, double blurY) override;
  void releaseCapture(int textureId) override;
  bool saveObjectPng(display::Object* object, const std::string& path, int w, int h) override;

  // Paints again where the stage changed since the last picture (all of it when the picture was
  // lost) and shows it; does nothing when nothing changed. The loops call it after each frame
  // with work, each input and each answer; the driven ones after each batch of commands.
  void showChanges();
  // Paints the whole stage now and shows it, changed or not.
  void drawNow();
  // The whole picture is painted again at the next chance: the output was lost or resized, a
  // picture arrived or was written afresh.
  void invalidate();
  // Milliseconds until the focused field's caret next blinks; negative when no caret blinks.
  double untilCaretBlinks() const;

 protected:
  // The output's size in pixels; false while there is nothing to draw on.
  virtual bool outputSize(int& w, int& h) = 0;
  // Paints the stage into the picture the backend keeps and shows it: only within `rects` (whole
  // pixels of the screen; the picture stays as it was elsewhere), or all of it when null. The
  // caret shows as caretNow() says.
  virtual void paint(const std::vector<PixelRect>* rects) = 0;
  // A picture is wanted while the loop may be asleep: wake it.
  virtual void wake() {}
  // The stage as it stands now, drawn at 1/`shrink` of the screen's pixels and blurred by the
  // radii (in those pixels), kept as a picture the painter can show by the id returned (0: none).
  virtual int blurredStage(double radiusX, double radiusY, int shrink) = 0;
  virtual void freeCapture(int id) = 0;
  // Draws `object` with `toPicture` into a w x h PNG at `path`.
  virtual bool drawToPng(display::Object* object, const Affine& toPicture, const std::string& path, int w,
                         int h) = 0;

  // Whether the focused text field's caret shows now, and in the picture being painted.
  bool caretShown() const;
  bool caretNow() const { return caretNow_; }
  Letterbox letterbox(int outW, int outH) const;
  // Frees the captured pictures no object shows any more (an object does not say when it goes).
  void sweepCaptures();

  const int screenW_, screenH_;
  const bool scripted_;
  const double ppp_;  // screen pixels per content point

 private:
  bool whole_ = true;
  bool caretNow_ = true;
  int shownW_ = 0, shownH_ = 0;
  std::set<int> captures_;
};

// Where the parent of `o` sits on the stage: every ancestor's placement, outermost first.
Affine parentPlacement(const display::Object& o);

}  // namespace pictures
