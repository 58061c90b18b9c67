#include "platform/web/canvas_backend.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/shared/blur.h"
#include "platform/shared/frame_signature.h"
#include "platform/shared/png.h"
#include "platform/shared/web_address.h"
#include "platform/tasks.h"
#include "platform/web/page_js.h"

namespace webpage {

namespace {

constexpr int kLargestSavedPicture = 4096;

void collectCaptureIds(const display::Object& o, std::set<int>& ids) {
  if (o.kind() == display::Kind::Capture) ids.insert(static_cast<const display::Capture&>(o).textureId);
  if (o.kind() == display::Kind::Group || o.kind() == display::Kind::ScrollList) {
    auto& g = static_cast<const display::Group&>(o);
    for (size_t i = 0; i < g.numChildren(); ++i) collectCaptureIds(*g.child(i), ids);
  }
}

bool caretShownNow(bool scripted) {
  // The caret blinks as a phone's does; under commands it stays on so pictures repeat.
  return scripted || display::keyboardFocus() == nullptr ||
         static_cast<long long>(ovr_millis() / 530) % 2 == 0;
}

// Where the parent of `o` sits on the stage: every ancestor's placement, outermost first.
Affine parentPlacement(const display::Object& o) {
  std::vector<const display::Object*> chain;
  for (const display::Object* p = o.parent(); p; p = p->parent()) chain.push_back(p);
  Affine m;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const display::Object& p = **it;
    m = m.then(Affine::place(p.x, p.y, p.xScale, p.yScale, p.rotation));
  }
  return m;
}

}  // namespace

bool writePngFile(const std::string& path, int w, int h, const unsigned char* rgba) {
  std::string tmp = path + ".part", error;
  if (!png::writeRgba(tmp, w, h, rgba)) {
    files::fileSystem().remove(tmp, error);
    debuglog::print("Couldn't save picture: cannot write " + path);
    return false;
  }
  if (!files::fileSystem().rename(tmp, path, error)) {
    std::string ignored;
    files::fileSystem().remove(tmp, ignored);
    debuglog::print("Couldn't save picture: " + error);
    return false;
  }
  return true;
}

CanvasBackend::CanvasBackend(int screenW, int screenH, bool scripted)
    : screenW_(screenW),
      screenH_(screenH),
      scripted_(scripted),
      ppp_(screenW / std::max(1.0, display::contentWidth())),
      painter_(ppp_) {
  // Texts are laid out at the screen's pixels per point, as they were measured.
  EM_ASM({ Module['ovr'].pixelsPerPoint = $0; }, ppp_);
}

bool CanvasBackend::imageSize(const std::string& path, display::Size& out) {
  int w = 0, h = 0;
  if (!png::readSize(path, w, h)) return false;
  out = {static_cast<double>(w), static_cast<double>(h)};
  return true;
}

display::Size CanvasBackend::textSize(const std::string& text, const std::string&, double size,
                                      double wrapWidth) {
  double out[2] = {0, 0};
  ovr_text_measure(text.c_str(), size, wrapWidth, ppp_, out);
  return {out[0], out[1]};
}

Affine CanvasBackend::screenToCanvas() const {
  return Affine::translate(x0_, y0_).then(Affine::scale(scale_));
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

void CanvasBackend::drawIfChanged() {
  int cw = 1, ch = 1;
  ovr_screen_size(&cw, &ch);
  uint64_t sig =
      pictures::frameSignature(display::stage()) ^ (caretShownNow(scripted_) ? 0x9e3779b97f4a7c15ull : 0);
  sig ^= (static_cast<uint64_t>(cw) << 32) ^ static_cast<uint64_t>(ch);
  if (!dirty_ && sig == shownSignature_) return;
  drawNow();
  shownSignature_ = sig;
}

void CanvasBackend::sweepCaptures() {
  // Captures die with their display object, which does not tell us: free what no object shows.
  if (captures_.empty()) return;
  std::set<int> live;
  collectCaptureIds(display::stage(), live);
  for (auto it = captures_.begin(); it != captures_.end();) {
    if (live.count(*it)) {
      ++it;
    } else {
      ovr_target_free(*it);
      it = captures_.erase(it);
    }
  }
}

void CanvasBackend::drawNow() {
  dirty_ = false;
  int cw = 1, ch = 1;
  ovr_screen_size(&cw, &ch);
  scale_ = std::min(static_cast<double>(cw) / screenW_, static_cast<double>(ch) / screenH_);
  if (scale_ <= 0) scale_ = 1;
  x0_ = std::round((cw - screenW_ * scale_) / 2);
  y0_ = std::round((ch - screenH_ * scale_) / 2);
  ovr_target_screen();
  ovr_clear(0, 0, 0, 1);
  // The caret blinks as a phone's does; under commands it stays on so pictures repeat.
  bool caret =
      scripted_ || display::keyboardFocus() == nullptr || static_cast<long long>(ovr_millis() / 530) % 2 == 0;
  painter_.setCaretShown(caret);
  // The letterbox bars stay black whatever lies beyond the content area (a scene sliding in).
  Affine toCanvas = screenToCanvas();
  ovr_clip_push(toCanvas.a, toCanvas.b, toCanvas.c, toCanvas.d, toCanvas.tx, toCanvas.ty, 0, 0, screenW_,
                screenH_);
  painter_.draw(&display::stage(), toCanvas.then(Affine::scale(ppp_)));
  ovr_clip_pop();
  if (!painter_.complete()) dirty_ = true;      // a picture is still decoding: draw again
  if (display::keyboardFocus()) dirty_ = true;  // the caret blinks
  const auto& f = painter_.focusedField();
  ovr_text_input(f.shown ? 1 : 0, f.x, f.y, f.w, f.h,
                 f.shown && display::keyboardFocus() ? display::keyboardFocus()->text().c_str() : "");
}

void CanvasBackend::canvasToContent(double px, double py, double& cx, double& cy) const {
  double s = scale_ > 0 ? scale_ : 1;
  cx = (px - x0_) / s / ppp_;
  cy = (py - y0_) / s / ppp_;
}

int CanvasBackend::renderStageOffscreen() {
  int id = ovr_target_new(screenW_, screenH_);
  ovr_clear(0, 0, 0, 1);
  painter_.draw(&display::stage(), Affine::scale(ppp_));
  ovr_target_screen();
  return id;
}

int CanvasBackend::captureStage(double blurX, double blurY) {
  sweepCaptures();
  // The stage as it stands now, not as last shown: a screen captures itself right after building.
  int drawn = renderStageOffscreen();
  std::vector<unsigned char> pixels(static_cast<size_t>(screenW_) * screenH_ * 4);
  ovr_target_read(drawn, pixels.data());
  ovr_target_free(drawn);
  pictures::gaussianBlur(pixels.data(), screenW_, screenH_, screenW_ * 4, blurX * ppp_ / 2, blurY * ppp_ / 2);
  dirty_ = true;
  int id = ovr_target_from_pixels(pixels.data(), screenW_, screenH_);
  captures_.insert(id);
  return id;
}

void CanvasBackend::releaseCapture(int textureId) {
  if (captures_.erase(textureId)) ovr_target_free(textureId);
}

bool CanvasBackend::saveObjectPng(display::Object* object, const std::string& path, int w, int h) {
  if (!object || w <= 0 || h <= 0 || w > kLargestSavedPicture || h > kLargestSavedPicture) return false;
  display::Bounds b = object->contentBounds();
  if (b.width() <= 0 || b.height() <= 0) return false;
  int id = ovr_target_new(w, h);
  Affine fit{w / b.width(), 0, 0, h / b.height(), -b.xMin * w / b.width(), -b.yMin * h / b.height()};
  painter_.draw(object, fit.then(parentPlacement(*object)));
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
