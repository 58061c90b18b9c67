#pragma once
// The web build's backend: draws the stage on the page's canvas, letterboxed and centred,
// measures with the game's font as the canvas sets it, knows the site's pictures and their sizes
// before they arrive (a screen waits for its own), plays through Web Audio, and hands vibration,
// addresses and alerts to the browser.
#include <string>

#include "platform/shared/stage_backend.h"
#include "platform/web/canvas_painter.h"

namespace webpage {

class CanvasBackend : public pictures::StageBackend {
 public:
  // `screenW` x `screenH`: device pixels of the screen the game believes it has (fixed at launch;
  // a turn or resize of the page letterboxes the same picture anew).
  // `scripted`: driven by commands on the virtual clock (no dialogs, no new tabs, sounds end at once).
  CanvasBackend(int screenW, int screenH, bool scripted);

  bool imageSize(const std::string& path, display::Size& out) override;
  bool hasResource(const std::string& path) override;
  bool pictureReady(const std::string& path) override;
  void whenPicturesReady(std::vector<std::string> paths, std::function<void()> ready) override;
  display::Size textSize(const std::string& text, const std::string& font, double size,
                         double wrapWidth) override;
  void present() override;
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

  // Canvas pixels to content points, by the letterbox of the last draw.
  void canvasToContent(double px, double py, double& cx, double& cy) const;
  // A PNG of the whole screen as it stands now (the driver's `shot`).
  bool saveScreenPng(const std::string& path);
  // Paints what changed, then the whole stage afresh over it: how many of the canvas's pixels
  // the second changed (none, when painting only the changes is sound), the box around them
  // (x0, y0, x1, y1) and how many pixels the canvas has.
  long long repaintDifference(long long& pixels, int box[4]);

 private:
  bool outputSize(int& w, int& h) override;
  void paint(const std::vector<pictures::PixelRect>* rects) override;
  void wake() override;
  int blurredStage(double radiusX, double radiusY, int shrink) override;
  void freeCapture(int id) override;
  bool drawToPng(display::Object* object, const Affine& toPicture, const std::string& path, int w,
                 int h) override;
  Affine screenToCanvas() const;
  void paintStage();           // the stage on the canvas, within whatever clip is set
  int renderStageOffscreen();  // the stage at screen size into a new off-screen picture

  CanvasPainter painter_;
  pictures::Letterbox shown_;  // the letterbox of the last draw
};

// Writes a PNG beside `path` and moves it over, so a reader never meets half a picture.
bool writePngFile(const std::string& path, int w, int h, const unsigned char* rgba);

}  // namespace webpage
