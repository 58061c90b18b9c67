#include "platform/web/canvas_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/shared/blur.h"
#include "platform/shared/png.h"
#include "platform/shared/web_address.h"
#include "platform/tasks.h"
#include "platform/web/page_js.h"
#include "platform/web/site_files.h"

namespace webpage {

bool writePngFile(const std::string& path, int w, int h, const unsigned char* rgba) {
  std::string error;
  bool ok = png::writeInPlace(
      path,
      [&](const std::string& part, std::string& why) {
        if (png::writeRgba(part, w, h, rgba)) return true;
        why = "cannot write " + path;
        return false;
      },
      error);
  if (!ok) debuglog::print("Couldn't save picture: " + error);
  return ok;
}

CanvasBackend::CanvasBackend(int screenW, int screenH, bool scripted)
    : StageBackend(screenW, screenH, scripted), painter_(ppp_) {
  // Texts are laid out at the screen's pixels per point, as they were measured.
  EM_ASM({ Module['ovr'].pixelsPerPoint = $0; }, ppp_);
}

bool CanvasBackend::imageSize(const std::string& path, display::Size& out) {
  if (sitePictureSize(path, out)) return true;  // the site's own, arrived or not
  int w = 0, h = 0;
  if (!png::readSize(path, w, h)) return false;  // the player's icons in the documents folder
  out = {static_cast<double>(w), static_cast<double>(h)};
  return true;
}

bool CanvasBackend::hasResource(const std::string& path) {
  return siteHasFile(path);
}

// A driven page has every file before the game starts and plays on the virtual clock: its
// screens never wait (a picture the browser is still decoding shows a frame later).
bool CanvasBackend::pictureReady(const std::string& path) {
  return scripted_ || webpage::pictureReady(path);
}

void CanvasBackend::whenPicturesReady(std::vector<std::string> paths, std::function<void()> ready) {
  webpage::whenPicturesReady(std::move(paths), std::move(ready));
}

display::Size CanvasBackend::textSize(const std::string& text, const std::string&, double size,
                                      double wrapWidth) {
  double out[2] = {0, 0};
  ovr_text_measure(text.c_str(), size, wrapWidth, ppp_, out);
  return {out[0], out[1]};
}

Affine CanvasBackend::screenToCanvas() const {
  return Affine::translate(shown_.x0, shown_.y0).then(Affine::scale(shown_.scale));
}

void CanvasBackend::present() {
  sweepCaptures();
  // Under commands the page draws once the commands have run; a `wait` need not draw every frame.
  if (scripted_) {
    dirty_ = true;
    return;
  }
  drawIfChanged();
}

bool CanvasBackend::outputSize(int& w, int& h) {
  w = 1;
  h = 1;
  ovr_screen_size(&w, &h);
  return true;
}

void CanvasBackend::drawNow() {
  dirty_ = false;
  int cw = 1, ch = 1;
  outputSize(cw, ch);
  shown_ = letterbox(cw, ch);
  ovr_target_screen();
  ovr_clear(0, 0, 0, 1);
  painter_.setCaretShown(caretShown());
  // The letterbox bars stay black whatever lies beyond the content area (a scene sliding in).
  Affine toCanvas = screenToCanvas();
  ovr_clip_push(toCanvas.a, toCanvas.b, toCanvas.c, toCanvas.d, toCanvas.tx, toCanvas.ty, 0, 0, screenW_,
                screenH_);
  painter_.draw(&display::stage(), toCanvas.then(Affine::scale(ppp_)));
  ovr_clip_pop();
  if (!painter_.complete()) dirty_ = true;      // a picture is still decoding: draw again
  if (display::keyboardFocus()) dirty_ = true;  // the caret blinks
  const auto& f = painter_.focusedField();
  display::TextField* focus = f.shown ? display::keyboardFocus() : nullptr;
  ovr_text_input(f.shown ? 1 : 0, f.x, f.y, f.w, f.h, focus ? focus->text().c_str() : "",
                 focus && focus->keyboard == display::TextField::Keyboard::Email ? 1 : 0);
}

void CanvasBackend::canvasToContent(double px, double py, double& cx, double& cy) const {
  double s = shown_.scale > 0 ? shown_.scale : 1;
  cx = (px - shown_.x0) / s / ppp_;
  cy = (py - shown_.y0) / s / ppp_;
}

int CanvasBackend::renderStageOffscreen() {
  int id = ovr_target_new(screenW_, screenH_);
  ovr_clear(0, 0, 0, 1);
  painter_.draw(&display::stage(), Affine::scale(ppp_));
  ovr_target_screen();
  return id;
}

int CanvasBackend::blurredStage(double radiusX, double radiusY) {
  int drawn = renderStageOffscreen();
  std::vector<unsigned char> pixels(static_cast<size_t>(screenW_) * screenH_ * 4);
  ovr_target_read(drawn, pixels.data());
  ovr_target_free(drawn);
  pictures::gaussianBlur(pixels.data(), screenW_, screenH_, screenW_ * 4, radiusX, radiusY);
  dirty_ = true;
  return ovr_target_from_pixels(pixels.data(), screenW_, screenH_);
}

void CanvasBackend::freeCapture(int id) {
  ovr_target_free(id);
}

bool CanvasBackend::drawToPng(display::Object* object, const Affine& toPicture, const std::string& path,
                              int w, int h) {
  int id = ovr_target_new(w, h);
  painter_.draw(object, toPicture);
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  ovr_target_read(id, pixels.data());
  ovr_target_free(id);
  ovr_target_screen();
  bool ok = writePngFile(path, w, h, pixels.data());
  ovr_image_forget(path.c_str());
  dirty_ = true;
  return ok;
}

bool CanvasBackend::saveScreenPng(const std::string& path) {
  int id = renderStageOffscreen();
  std::vector<unsigned char> pixels(static_cast<size_t>(screenW_) * screenH_ * 4);
  ovr_target_read(id, pixels.data());
  ovr_target_free(id);
  return writePngFile(path, screenW_, screenH_, pixels.data());
}

void CanvasBackend::playSound(const std::string& path, int channel, int loops) {
  if (scripted_) return;
  ovr_audio_play(path.c_str(), channel, loops);
}

void CanvasBackend::stopChannel(int channel) {
  ovr_audio_stop(channel);
}

void CanvasBackend::pauseChannel(int channel) {
  ovr_audio_pause(channel);
}

void CanvasBackend::resumeChannel(int channel) {
  ovr_audio_resume(channel);
}

bool CanvasBackend::channelBusy(int channel) {
  // On the virtual clock a sound ends at once, as in the headless build: scripts stay repeatable.
  return !scripted_ && ovr_audio_busy(channel) != 0;
}

void CanvasBackend::vibrate(int ms) {
  if (!scripted_) ovr_vibrate(std::max(0, ms));
}

void CanvasBackend::openUrl(const std::string& url) {
  if (scripted_) return;
  if (!device::isWebAddress(url)) {
    debuglog::print("Not a web address: " + url);
    return;
  }
  ovr_open_url(url.c_str());
}

void CanvasBackend::showAlert(const std::string& title, const std::string& message) {
  if (!scripted_) ovr_alert(title.c_str(), message.c_str());
}

void CanvasBackend::scheduleNotification(int id, double secondsAhead, const std::string& alert) {
  if (!scripted_) ovr_notify_schedule(id, secondsAhead, alert.c_str());
}

void CanvasBackend::cancelNotifications() {
  if (!scripted_) ovr_notify_cancel_all();
}

}  // namespace webpage

// A picture needed at once (an off-screen drawing: a capture, a saved icon, a shot) while the
// browser is still decoding it: read here instead, the page keeps the pixels for later draws.
extern "C" EMSCRIPTEN_KEEPALIVE int ovr_decode_picture(const char* path) {
  int w = 0, h = 0;
  std::vector<unsigned char> pixels;
  if (!path || !png::readRgba(path, w, h, pixels)) return 0;
  EM_ASM({ Module['ovr'].pictureFromPixels(UTF8ToString($0), $1, $2, $3); }, path, pixels.data(), w, h);
  return 1;
}
