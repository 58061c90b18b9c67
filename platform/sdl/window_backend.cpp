/*
 * Keeps an off-screen texture of the screen's size, stage_, draws the display tree into it in full
 * or by rectangles, and copies it letterboxed to the window. The backend is built without a
 * renderer: attachRenderer() passes one to the caches and the painter and makes stage_, and until
 * then painting, captures and picture saving return early. Captures and saved pictures are drawn
 * into textures of their own, so stage_ keeps its pixels. Methods that redirect the render target
 * set it back to the window before they return.
 */
#include "platform/sdl/window_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "platform/display.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/shared/blur.h"
#include "platform/shared/png.h"
#include "platform/shared/web_address.h"
#include "platform/tasks.h"

namespace sdlwin {

namespace {

// Both budgets are in bytes: 96u << 20 is 96 MiB.
constexpr size_t kImageBudget = 96u << 20;
constexpr size_t kTextBudget = 16u << 20;
}  // namespace

bool writePng(SDL_Surface* s, const std::string& path, std::string& error) {
  return png::writeInPlace(
      path,
      [&](const std::string& part, std::string& why) {
        // The picture is saved under the name writeInPlace() passes in, while the error names the
        // path the caller asked for.
        if (IMG_SavePNG(s, part.c_str()) == 0) return true;
        why = "cannot write " + path + ": " + IMG_GetError();
        return false;
      },
      error);
}

WindowBackend::WindowBackend(SDL_Window* window, int screenW, int screenH, bool scripted)
    : StageBackend(screenW, screenH, scripted),
      window_(window),
      images_(nullptr, kImageBudget),
      texts_(nullptr, ppp_, kTextBudget),
      painter_(nullptr, images_, texts_) {
  // The painter holds a pointer to the map, so captures added or freed later need no further call.
  painter_.setCaptures(&captures_);
  if (!scripted_ && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
    haptic_ = SDL_HapticOpen(0);
    // A device that cannot rumble is closed at once. A null haptic_ is how vibrate() knows to do
    // nothing.
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
    }
  }
}

WindowBackend::~WindowBackend() {
  // SDL frees a renderer's textures along with it, so the renderer must outlive this object.
  for (auto& [id, t] : captures_) SDL_DestroyTexture(t);
  if (stage_) SDL_DestroyTexture(stage_);
  if (haptic_) SDL_HapticClose(haptic_);
}

bool WindowBackend::attachRenderer(SDL_Renderer* renderer) {
  renderer_ = renderer;
  images_.setRenderer(renderer);
  texts_.setRenderer(renderer);
  painter_.setRenderer(renderer);
  stage_ =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screenW_, screenH_);
  SDL_RendererInfo info;
  // Only a renderer that reports the name "software" counts as inexact, and paint() then redraws
  // the whole stage. One whose info cannot be read counts as exact.
  clipsExactly_ = SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != "software";
  return stage_ != nullptr;
}

void WindowBackend::openAudio() {
  if (!audio_.open()) debuglog::print(std::string("No sound: ") + SDL_GetError());
}

bool WindowBackend::imageSize(const std::string& path, display::Size& out) {
  int w = 0, h = 0;
  // The picture is loaded in full only when its size cannot be read this way, and is freed once
  // measured.
  if (!png::readSize(path, w, h)) {
    SDL_Surface* s = loadPicture(path);
    if (!s) return false;
    w = s->w;
    h = s->h;
    SDL_FreeSurface(s);
  }
  out = {static_cast<double>(w), static_cast<double>(h)};
  return true;
}

display::Size WindowBackend::textSize(const std::string& text, const std::string& font, double size,
                                      double wrapWidth) {
  return texts_.measure(text, font, size, wrapWidth);
}

void WindowBackend::present() {
  // Captures are swept in scripted runs too, before the choice whether to paint.
  sweepCaptures();
  // Under commands the loop paints once the commands have run; a `wait` need not paint every frame.
  if (!scripted_) showChanges();
}

bool WindowBackend::outputSize(int& w, int& h) {
  // On false, w and h are left as the caller set them.
  if (!renderer_) return false;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  return true;
}

void WindowBackend::paint(const std::vector<pictures::PixelRect>* rects) {
  if (!renderer_ || !stage_) return;
  painter_.setCaretShown(caretNow());
  // Null rects ask for a full redraw. Either way show() copies the whole stage, since SDL does not
  // promise that the window's back buffer survives a present.
  if (rects && clipsExactly_) {
    paintClipped(*rects);
  } else {
    renderStage();
  }
  show();
}

void WindowBackend::paintClipped(const std::vector<pictures::PixelRect>& rects) {
  // The number goes up once for the whole list, so its rectangles count as one frame. Pixels
  // outside them stay from earlier paints.
  ++frame_;
  SDL_SetRenderTarget(renderer_, stage_);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  // One rectangle at a time: the renderer clips to one.
  std::vector<pictures::PixelRect> one(1);
  for (const auto& r : rects) {
    SDL_Rect clip{r.x, r.y, r.w, r.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    // SDL_RenderClear ignores the clip and would wipe the whole stage, so the rectangle is filled
    // with black instead.
    SDL_RenderFillRect(renderer_, &clip);
    one[0] = r;
    painter_.setOnly(&one);
    painter_.draw(&display::stage(), Affine::scale(ppp_), frame_);
  }
  // The painter was given the address of a local, so it must let go of it before this method
  // returns.
  painter_.setOnly(nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
}

void WindowBackend::show() {
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  pictures::Letterbox box = letterbox(ow, oh);
  SDL_FRect at{static_cast<float>(box.x0), static_cast<float>(box.y0),
               static_cast<float>(screenW_ * box.scale), static_cast<float>(screenH_ * box.scale)};
  // Pixel for pixel when the window is the screen's size: a plain copy, nothing to smooth.
  SDL_SetTextureScaleMode(stage_, box.scale == 1 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  SDL_RenderCopyF(renderer_, stage_, nullptr, &at);
  SDL_RenderPresent(renderer_);
}

// Compares the stage as built up by partial paints with a full redraw and returns the number of
// differing pixels, or -1 if either cannot be read. The box is left, top, right, bottom, with the
// last two exclusive: a single pixel at (3, 5) gives 3, 5, 4, 6.
long long WindowBackend::repaintDifference(int box[4]) {
  if (!stage_) return -1;
  showChanges();
  SDL_SetRenderTarget(renderer_, stage_);
  // This must be read before screenPixels(), which redraws the whole stage over it.
  SDL_Surface* kept = readTarget(screenW_, screenH_);
  SDL_Surface* whole = screenPixels();
  SDL_SetRenderTarget(renderer_, nullptr);
  long long differing = -1;
  if (kept && whole) {
    differing = 0;
    // Starting inside out lets the first differing pixel set all four sides. With no difference
    // the box stays this way, so check the count first.
    box[0] = screenW_, box[1] = screenH_, box[2] = 0, box[3] = 0;
    for (int y = 0; y < screenH_; ++y) {
      auto* a = static_cast<const Uint8*>(kept->pixels) + static_cast<ptrdiff_t>(y) * kept->pitch;
      auto* b = static_cast<const Uint8*>(whole->pixels) + static_cast<ptrdiff_t>(y) * whole->pitch;
      for (int x = 0; x < screenW_; ++x) {
        const Uint8 *p = a + x * 4, *q = b + x * 4;
        // Alpha is left out of the comparison.
        if (p[0] == q[0] && p[1] == q[1] && p[2] == q[2]) continue;
        ++differing;
        box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
        box[2] = std::max(box[2], x + 1), box[3] = std::max(box[3], y + 1);
      }
    }
  }
  if (kept) SDL_FreeSurface(kept);
  if (whole) SDL_FreeSurface(whole);
  return differing;
}

void WindowBackend::renderStage() {
  ++frame_;
  SDL_SetRenderTarget(renderer_, stage_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  painter_.draw(&display::stage(), Affine::scale(ppp_), frame_);
  SDL_SetRenderTarget(renderer_, nullptr);
}

void WindowBackend::windowToContent(double wx, double wy, double& cx, double& cy) const {
  int ww = 1, wh = 1;
  // The position is in window units, so the window's size is used here, not the output size in
  // pixels, which can differ on dense displays.
  SDL_GetWindowSize(window_, &ww, &wh);
  double s = std::min(static_cast<double>(ww) / screenW_, static_cast<double>(wh) / screenH_);
  // A window without area would lead to a division by zero below.
  if (s <= 0) s = 1;
  // Takes off the centred bar, then the scale. For a 500 by 800 screen in a 1200 by 800 window the
  // scale is 1 and the left bar 350, so x 450 becomes pixel 100, or 50 points at 2 pixels a point.
  // A position in a bar lands outside the content.
  double px = (wx - (ww - screenW_ * s) / 2) / s, py = (wy - (wh - screenH_ * s) / 2) / s;
  cx = px / ppp_;
  cy = py / ppp_;
}

SDL_Surface* WindowBackend::readTarget(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  // SDL reads from the current render target, so callers set it first and reset it afterwards. The
  // returned surface is theirs to free.
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

int WindowBackend::blurredStage(double radiusX, double radiusY, int shrink) {
  if (!renderer_) return 0;
  // Rounds up so that no edge is lost: 1001 pixels shrunk by 4 give 251. A shrink of 0 would
  // divide by zero.
  int w = (screenW_ + shrink - 1) / shrink, h = (screenH_ + shrink - 1) / shrink;
  SDL_Texture* small = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!small) return 0;
  SDL_SetRenderTarget(renderer_, small);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  // The tree is drawn at the reduced scale directly, which spares shrinking a full-size picture
  // and leaves fewer pixels to blur.
  painter_.draw(&display::stage(), Affine::scale(ppp_ / shrink), ++frame_);
  SDL_Surface* s = readTarget(w, h);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(small);
  if (!s) return 0;
  SDL_LockSurface(s);
  pictures::gaussianBlur(static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch, radiusX, radiusY);
  SDL_UnlockSurface(s);
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!t) return 0;
  // The texture stays in the map under this id until it is freed; 0 is what the failed paths
  // return.
  int id = nextCapture_++;
  captures_[id] = t;
  return id;
}

void WindowBackend::freeCapture(int id) {
  auto it = captures_.find(id);
  // An unknown id, or one freed before, is ignored.
  if (it == captures_.end()) return;
  SDL_DestroyTexture(it->second);
  captures_.erase(it);
}

bool WindowBackend::drawToPng(display::Object* object, const Affine& toPicture, const std::string& path,
                              int w, int h) {
  if (!renderer_) return false;
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return false;
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Alpha 0 leaves undrawn parts of the picture transparent, where the stage is cleared to opaque
  // black.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  painter_.draw(object, toPicture, ++frame_);
  SDL_Surface* s = readTarget(w, h);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(target);
  if (!s) return false;
  std::string error;
  bool ok = writePng(s, path, error);
  SDL_FreeSurface(s);
  if (!ok) debuglog::print("Couldn't save picture: " + error);
  // The file may be shown already (an app's icon drawn afresh): paint it anew.
  images_.forget(path);
  invalidate();
  return ok;
}

SDL_Surface* WindowBackend::screenPixels() {
  if (!stage_) return nullptr;
  renderStage();
  // renderStage() has set the target back to the window, so the stage must be selected again
  // before reading.
  SDL_SetRenderTarget(renderer_, stage_);
  SDL_Surface* s = readTarget(screenW_, screenH_);
  SDL_SetRenderTarget(renderer_, nullptr);
  return s;
}

void WindowBackend::playSound(const std::string& path, int channel, int loops) {
  audio_.play(path, channel, loops);
}

bool WindowBackend::channelBusy(int channel) {
  // On the virtual clock a sound ends at once, as in the headless build: scripts stay repeatable.
  return !scripted_ && audio_.busy(channel);
}

void WindowBackend::vibrate(int ms) {
  // A negative length becomes 0, as -1 cast to Uint32 would last more than 49 days.
  if (haptic_) SDL_HapticRumblePlay(haptic_, 0.5f, static_cast<Uint32>(std::max(0, ms)));
}

void WindowBackend::openUrl(const std::string& url) {
  if (scripted_) return;
  if (!device::isWebAddress(url)) {
    debuglog::print("Not a web address: " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) debuglog::print(std::string("Couldn't open address: ") + SDL_GetError());
}

void WindowBackend::showAlert(const std::string& title, const std::string& message) {
  if (scripted_) return;
  if (!renderer_) {
    // Still starting (off the loop's thread): the dialog waits for the loop.
    tasks::post([this, title, message] { showAlert(title, message); });
    return;
  }
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), message.c_str(), window_);
}

}  // namespace sdlwin
