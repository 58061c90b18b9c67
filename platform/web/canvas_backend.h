#pragma once
// The web build's backend: draws the stage on the page's canvas, letterboxed and centred,
// measures with the game's font as the canvas sets it, reads picture sizes from the files in
// the page's file system, plays through Web Audio, and hands vibration, addresses and alerts
// to the browser.
#include <cstdint>
#include <set>
#include <string>

#include "platform/engine/backend.h"
#include "platform/web/canvas_painter.h"

namespace webpage {

class CanvasBackend : public engine::Backend {
 public:
  // `screenW` x `screenH`: device pixels of the screen the game believes it has (fixed at launch;
  // a turn or resize of the page letterboxes the same picture anew).
  // `scripted`: driven by commands on the virtual clock (no dialogs, no new tabs, sounds end at once).
  CanvasBackend(int screenW, int screenH, bool scripted);

  bool imageSize(const std::string& path, display::Size& out) override;
  display::Size textSize(const std::string& text, const std::string& font, double size,
                         double wrapWidth) override;
  void present() override;
  int captureStage(double blurX, double blurY) override;
  void releaseCapture(int textureId) override;
  bool saveObjectPng(display::Object* object, const std::string& path, int w, int h) override;
  void playSound(const std::string& path, int channel, int loops) override;
  void stopChannel(int channel) override;
  void pauseChannel(int channel) override;
  void resumeChannel(int channel) override;
  bool channelBusy(int channel) override;
  void vibrate(int ms) override;
  void openUrl(const std::string& url) override;
  void showAlert(const std::string& title, const std::string& message) override;
  void scheduleNotification(int id, double secondsAhead, const std::string& alert) override;
  void cancelNotifications() override;

  // Draws the stage on the page now.
  void drawNow();
  // Draws it if anything it shows changed since the last draw (an idle screen costs nothing).
  void drawIfChanged();
  // Asks for a draw at the next animation frame (something changed outside a frame).
  void invalidate() { dirty_ = true; }
  bool dirty() const { return dirty_; }
  // Canvas pixels to content points, by the letterbox of the last draw.
  void canvasToContent(double px, double py, double& cx, double& cy) const;
  // A PNG of the whole screen as it stands now (the driver's `shot`).
  bool saveScreenPng(const std::string& path);

 private:
  Affine screenToCanvas() const;
  int renderStageOffscreen();  // the stage at screen size into a new off-screen picture
  void sweepCaptures();        // frees the captured pictures no object shows any more

  int screenW_, screenH_;
  bool scripted_;
  double ppp_;  // screen pixels per content point
  CanvasPainter painter_;
  bool dirty_ = true;
  uint64_t shownSignature_ = 0;
  std::set<int> captures_;
  // The letterbox of the last draw: canvas pixels per screen pixel, and the picture's corner.
  double scale_ = 1, x0_ = 0, y0_ = 0;
};

// Writes a PNG beside `path` and moves it over, so a reader never meets half a picture.
bool writePngFile(const std::string& path, int w, int h, const unsigned char* rgba);

}  // namespace webpage
