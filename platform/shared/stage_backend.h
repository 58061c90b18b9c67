#pragma once
// What a drawing backend does the same on every device: the content's scale on the screen, the
// letterbox in whatever the device gives it, drawing only when the picture changed, the caret's
// blink, the blurred captures (freed once no object shows them) and an object saved as a picture.
// A backend supplies its pixels: how large its output is, how it blurs the stage into a picture
// of its own, how it draws an object into a file.
#include <cstdint>
#include <set>
#include <string>

#include "platform/engine/backend.h"
#include "platform/shared/affine.h"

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

  // Draws the stage now (whether or not it changed) and shows it.
  virtual void drawNow() = 0;
  // Shows the stage if anything it shows changed since it was last shown.
  void drawIfChanged();
  // Draws at the next chance whether or not the stage changed (the output was lost or resized).
  void invalidate() { dirty_ = true; }
  bool dirty() const { return dirty_; }

 protected:
  // The output's size in pixels; false while there is nothing to draw on.
  virtual bool outputSize(int& w, int& h) = 0;
  // The stage as it stands now, blurred by the radii (screen pixels), kept as a picture the
  // painter can show by the id returned (0: none).
  virtual int blurredStage(double radiusX, double radiusY) = 0;
  virtual void freeCapture(int id) = 0;
  // Draws `object` with `toPicture` into a w x h PNG at `path`.
  virtual bool drawToPng(display::Object* object, const Affine& toPicture, const std::string& path, int w,
                         int h) = 0;

  // Whether the focused text field's caret shows now.
  bool caretShown() const;
  Letterbox letterbox(int outW, int outH) const;
  // Frees the captured pictures no object shows any more (an object does not say when it goes).
  void sweepCaptures();

  const int screenW_, screenH_;
  const bool scripted_;
  const double ppp_;  // screen pixels per content point
  bool dirty_ = true;

 private:
  uint64_t shownSignature_ = 0;
  std::set<int> captures_;
};

// Where the parent of `o` sits on the stage: every ancestor's placement, outermost first.
Affine parentPlacement(const display::Object& o);

}  // namespace pictures
