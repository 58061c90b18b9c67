#include "platform/shared/stage_backend.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/display.h"
#include "platform/engine/damage.h"

namespace pictures {

namespace {

constexpr int kLargestSavedPicture = 4096;

void collectCaptureIds(const display::Object& o, std::set<int>& ids) {
  if (o.kind() == display::Kind::Capture) ids.insert(static_cast<const display::Capture&>(o).textureId);
  if (o.kind() == display::Kind::Group || o.kind() == display::Kind::ScrollList) {
    auto& g = static_cast<const display::Group&>(o);
    for (size_t i = 0; i < g.numChildren(); ++i) collectCaptureIds(*g.child(i), ids);
  }
}

}  // namespace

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

StageBackend::StageBackend(int screenW, int screenH, bool scripted)
    : screenW_(screenW),
      screenH_(screenH),
      scripted_(scripted),
      ppp_(screenW / std::max(1.0, display::contentWidth())) {}

namespace {

constexpr long long kCaretBlinkMs = 530;

long long steadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

bool StageBackend::caretShown() const {
  // The caret blinks as a phone's does; under commands it stays on so pictures repeat.
  if (scripted_ || display::keyboardFocus() == nullptr) return true;
  return (steadyMs() / kCaretBlinkMs) % 2 == 0;
}

double StageBackend::untilCaretBlinks() const {
  if (scripted_ || display::keyboardFocus() == nullptr) return -1;
  return static_cast<double>(kCaretBlinkMs - steadyMs() % kCaretBlinkMs);
}

Letterbox StageBackend::letterbox(int outW, int outH) const {
  Letterbox box;
  box.scale = std::min(static_cast<double>(outW) / screenW_, static_cast<double>(outH) / screenH_);
  if (box.scale <= 0) box.scale = 1;
  box.x0 = std::round((outW - screenW_ * box.scale) / 2);
  box.y0 = std::round((outH - screenH_ * box.scale) / 2);
  return box;
}

void StageBackend::showChanges() {
  int w = 0, h = 0;
  if (!outputSize(w, h)) return;
  caretNow_ = caretShown();
  // Always taken, so that what is kept of the last picture follows every picture painted.
  std::vector<display::Bounds> areas = engine::takeDamage(caretNow_);
  bool whole = whole_ || w != shownW_ || h != shownH_;
  whole_ = false;
  shownW_ = w;
  shownH_ = h;
  if (whole) {
    paint(nullptr);
    return;
  }
  if (areas.empty()) return;
  std::vector<PixelRect> rects = repaintRects(areas, Affine::scale(ppp_), screenW_, screenH_);
  if (rects.empty()) return;
  paint(nearlyWhole(rects, screenW_, screenH_) ? nullptr : &rects);
}

void StageBackend::drawNow() {
  whole_ = true;
  showChanges();
}

void StageBackend::invalidate() {
  whole_ = true;
  wake();
}

int StageBackend::captureStage(double blurX, double blurY) {
  sweepCaptures();
  // The stage as it stands now, not as last shown: a screen captures itself right after building.
  // A blur this wide keeps no detail finer than a point, so the picture is drawn and blurred at
  // about a pixel a point: a ninth of the work at a pixel ratio of 3 (a second's freeze, else).
  int shrink = std::max(1, static_cast<int>(std::floor(ppp_)));
  int id = blurredStage(blurX * ppp_ / 2 / shrink, blurY * ppp_ / 2 / shrink, shrink);
  if (id > 0) captures_.insert(id);
  return id;
}

void StageBackend::releaseCapture(int textureId) {
  if (captures_.erase(textureId)) freeCapture(textureId);
}

void StageBackend::sweepCaptures() {
  if (captures_.empty()) return;
  std::set<int> live;
  collectCaptureIds(display::stage(), live);
  for (auto it = captures_.begin(); it != captures_.end();) {
    if (live.count(*it)) {
      ++it;
    } else {
      freeCapture(*it);
      it = captures_.erase(it);
    }
  }
}

bool StageBackend::saveObjectPng(display::Object* object, const std::string& path, int w, int h) {
  if (!object || w <= 0 || h <= 0 || w > kLargestSavedPicture || h > kLargestSavedPicture) return false;
  display::Bounds b = object->contentBounds();
  if (b.width() <= 0 || b.height() <= 0) return false;
  Affine fit{w / b.width(), 0, 0, h / b.height(), -b.xMin * w / b.width(), -b.yMin * h / b.height()};
  return drawToPng(object, fit.then(parentPlacement(*object)), path, w, h);
}

}  // namespace pictures
