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
  // Under commands the page paints once the commands have run; a `wait` need not paint every frame.
  if (!scripted_) showChanges();
}

void CanvasBackend::wake() {
  ovr_wake();
}

bool CanvasBackend::outputSize(int& w, int& h) {
  w = 1;
  h = 1;
  ovr_screen_size(&w, &h);
  return true;
}

void CanvasBackend::paint(const std::vector<pictures::PixelRect>* rects) {
  int cw = 1, ch = 1;
  outputSize(cw, ch);
  shown_ = letterbox(cw, ch);
  ovr_target_screen();
  painter_.setCaretShown(caretNow());
  if (!rects) {
    ovr_clear(0, 0, 0, 1);
    paintStage();
  } else {
    // One rectangle at a time: the canvas rasterises under a clip of one rectangle exactly as it
    // does unclipped, but not always under a clip of several (their blending rounds otherwise).
    std::vector<pictures::PixelRect> one(1);
    for (const auto& r : *rects) {
      // The screen's rectangle on the canvas, whole pixels again (the letterbox may scale it).
      int x0 = std::max(0, static_cast<int>(std::floor(shown_.x0 + r.x * shown_.scale)));
      int y0 = std::max(0, static_cast<int>(std::floor(shown_.y0 + r.y * shown_.scale)));
      int x1 = std::min(cw, static_cast<int>(std::ceil(shown_.x0 + (r.x + r.w) * shown_.scale)));
      int y1 = std::min(ch, static_cast<int>(std::ceil(shown_.y0 + (r.y + r.h) * shown_.scale)));
      if (x1 <= x0 || y1 <= y0) continue;
      one[0] = {x0, y0, x1 - x0, y1 - y0};
      ovr_repaint_begin(x0, y0, x1 - x0, y1 - y0);
      painter_.setOnly(&one);
      paintStage();
      painter_.setOnly(nullptr);
      ovr_repaint_end();
    }
  }
  ovr_picture_shown();
  // A picture still decoding is painted when it arrives: the page asks for the whole picture then.
  const auto& f = painter_.focusedField();
  display::TextField* focus = f.shown ? display::keyboardFocus() : nullptr;
  ovr_text_input(f.shown ? 1 : 0, f.x, f.y, f.w, f.h, focus ? focus->text().c_str() : "",
                 focus && focus->keyboard == display::TextField::Keyboard::Email ? 1 : 0);
}

void CanvasBackend::paintStage() {
  // The letterbox bars stay black whatever lies beyond the content area (a scene sliding in).
  Affine toCanvas = screenToCanvas();
  ovr_clip_push(toCanvas.a, toCanvas.b, toCanvas.c, toCanvas.d, toCanvas.tx, toCanvas.ty, 0, 0, screenW_,
                screenH_);
  painter_.draw(&display::stage(), toCanvas.then(Affine::scale(ppp_)));
  ovr_clip_pop();
}

long long CanvasBackend::repaintDifference(long long& pixels, int box[4]) {
  showChanges();
  int cw = 1, ch = 1;
  outputSize(cw, ch);
  pixels = static_cast<long long>(cw) * ch;
  std::vector<unsigned char> kept(static_cast<size_t>(pixels) * 4), whole(kept.size());
  ovr_screen_read(kept.data());
  paint(nullptr);
  ovr_screen_read(whole.data());
  long long differing = 0;
  box[0] = cw, box[1] = ch, box[2] = 0, box[3] = 0;
  for (size_t i = 0; i < kept.size(); i += 4) {
    if (kept[i] == whole[i] && kept[i + 1] == whole[i + 1] && kept[i + 2] == whole[i + 2]) continue;
    ++differing;
    int x = static_cast<int>(i / 4 % cw), y = static_cast<int>(i / 4 / cw);
    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
    box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
  }
  return differing;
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

int CanvasBackend::blurredStage(double radiusX, double radiusY, int shrink) {
  int w = (screenW_ + shrink - 1) / shrink, h = (screenH_ + shrink - 1) / shrink;
  int drawn = ovr_target_new(w, h);
  ovr_clear(0, 0, 0, 1);
  painter_.draw(&display::stage(), Affine::scale(ppp_ / shrink));
  ovr_target_screen();
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 4);
  ovr_target_read(drawn, pixels.data());
  ovr_target_free(drawn);
  pictures::gaussianBlur(pixels.data(), w, h, w * 4, radiusX, radiusY);
  return ovr_target_from_pixels(pixels.data(), w, h);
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
  // The file may be shown already (an app's icon drawn afresh): paint it anew.
  ovr_image_forget(path.c_str());
  invalidate();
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
