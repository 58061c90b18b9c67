#include "platform/sdl/window_backend.h"

#include <SDL_image.h>

#include <algorithm>
#include <vector>

#include "platform/display.h"
#include "platform/engine/runtime.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/shared/blur.h"
#include "platform/shared/frame_signature.h"
#include "platform/shared/png.h"
#include "platform/shared/web_address.h"
#include "platform/tasks.h"

namespace sdlwin {

namespace {

constexpr size_t kImageBudget = 96u << 20;
constexpr size_t kTextBudget = 16u << 20;
constexpr int kLargestSavedPicture = 4096;

void collectCaptureIds(const display::Object& o, std::vector<int>& ids) {
  if (o.kind() == display::Kind::Capture) ids.push_back(static_cast<const display::Capture&>(o).textureId);
  if (o.kind() == display::Kind::Group || o.kind() == display::Kind::ScrollList) {
    auto& g = static_cast<const display::Group&>(o);
    for (size_t i = 0; i < g.numChildren(); ++i) collectCaptureIds(*g.child(i), ids);
  }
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

bool writePng(SDL_Surface* s, const std::string& path, std::string& error) {
  // Written beside the target and moved over it, so a reader never meets half a picture.
  std::string tmp = path + ".part";
  if (IMG_SavePNG(s, tmp.c_str()) != 0) {
    error = "cannot write " + path + ": " + IMG_GetError();
    std::string ignored;
    files::fileSystem().remove(tmp, ignored);
    return false;
  }
  if (!files::fileSystem().rename(tmp, path, error)) {
    std::string ignored;
    files::fileSystem().remove(tmp, ignored);
    return false;
  }
  return true;
}

WindowBackend::WindowBackend(SDL_Window* window, int screenW, int screenH, bool scripted)
    : window_(window),
      screenW_(screenW),
      screenH_(screenH),
      scripted_(scripted),
      ppp_(screenW / std::max(1.0, display::contentWidth())),
      images_(nullptr, kImageBudget),
      texts_(nullptr, ppp_, kTextBudget),
      painter_(nullptr, images_, texts_) {
  painter_.setCaptures(&captures_);
  if (!scripted_ && SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0 && SDL_NumHaptics() > 0) {
    haptic_ = SDL_HapticOpen(0);
    if (haptic_ && SDL_HapticRumbleInit(haptic_) != 0) {
      SDL_HapticClose(haptic_);
      haptic_ = nullptr;
    }
  }
}

WindowBackend::~WindowBackend() {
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
  return stage_ != nullptr;
}

void WindowBackend::openAudio() {
  if (!audio_.open()) debuglog::print(std::string("No sound: ") + SDL_GetError());
}

bool WindowBackend::imageSize(const std::string& path, display::Size& out) {
  int w = 0, h = 0;
  if (!png::readSize(path, w, h)) {
    SDL_Surface* s = IMG_Load(path.c_str());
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
  sweepCaptures();
  // Under commands the loop draws once the commands have run; a `wait` need not draw every frame.
  if (!scripted_) drawIfChanged();
}

void WindowBackend::drawIfChanged() {
  if (!renderer_) return;
  bool caret = scripted_ || display::keyboardFocus() == nullptr || (SDL_GetTicks() / 530) % 2 == 0;
  painter_.setCaretShown(caret);
  uint64_t sig = pictures::frameSignature(display::stage()) ^ (caret ? 0x9e3779b97f4a7c15ull : 0);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  sig ^= (static_cast<uint64_t>(ow) << 32) ^ static_cast<uint64_t>(oh);
  if (sig == shownSignature_) return;
  drawNow();
  shownSignature_ = sig;
}

void WindowBackend::drawNow() {
  if (!renderer_) return;
  // Straight into the window: the screen-sized picture is drawn only when someone reads it
  // (a capture, a shot), so a frame costs one pass over the pixels, not two.
  ++frame_;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  int ow = 0, oh = 0;
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  double s = std::min(static_cast<double>(ow) / screenW_, static_cast<double>(oh) / screenH_);
  double x0 = std::round((ow - screenW_ * s) / 2), y0 = std::round((oh - screenH_ * s) / 2);
  // The letterbox bars stay black whatever lies beyond the content area (a scene sliding in).
  SDL_Rect content{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::lround(screenW_ * s)),
                   static_cast<int>(std::lround(screenH_ * s))};
  SDL_RenderSetClipRect(renderer_, &content);
  painter_.draw(&display::stage(), Affine::translate(x0, y0).then(Affine::scale(s * ppp_)), frame_);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderPresent(renderer_);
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
  SDL_GetWindowSize(window_, &ww, &wh);
  double s = std::min(static_cast<double>(ww) / screenW_, static_cast<double>(wh) / screenH_);
  if (s <= 0) s = 1;
  double px = (wx - (ww - screenW_ * s) / 2) / s, py = (wy - (wh - screenH_ * s) / 2) / s;
  cx = px / ppp_;
  cy = py / ppp_;
}

SDL_Surface* WindowBackend::readTarget(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) != 0) {
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

int WindowBackend::captureStage(double blurX, double blurY) {
  if (!stage_) return 0;
  sweepCaptures();
  // The stage as it stands now, not as last shown: a screen captures itself right after building.
  renderStage();
  SDL_SetRenderTarget(renderer_, stage_);
  SDL_Surface* s = readTarget(screenW_, screenH_);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!s) return 0;
  SDL_LockSurface(s);
  pictures::gaussianBlur(static_cast<uint8_t*>(s->pixels), s->w, s->h, s->pitch, blurX * ppp_ / 2,
                         blurY * ppp_ / 2);
  SDL_UnlockSurface(s);
  SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!t) return 0;
  int id = nextCapture_++;
  captures_[id] = t;
  return id;
}

void WindowBackend::releaseCapture(int textureId) {
  auto it = captures_.find(textureId);
  if (it == captures_.end()) return;
  SDL_DestroyTexture(it->second);
  captures_.erase(it);
}

void WindowBackend::sweepCaptures() {
  // Captures die with their display object, which does not tell us: free what no object shows.
  if (captures_.empty()) return;
  std::vector<int> live;
  collectCaptureIds(display::stage(), live);
  for (auto it = captures_.begin(); it != captures_.end();) {
    if (std::find(live.begin(), live.end(), it->first) == live.end()) {
      SDL_DestroyTexture(it->second);
      it = captures_.erase(it);
    } else {
      ++it;
    }
  }
}

bool WindowBackend::saveObjectPng(display::Object* object, const std::string& path, int w, int h) {
  if (!renderer_ || !object || w <= 0 || h <= 0 || w > kLargestSavedPicture || h > kLargestSavedPicture)
    return false;
  display::Bounds b = object->contentBounds();
  if (b.width() <= 0 || b.height() <= 0) return false;
  SDL_Texture* target =
      SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!target) return false;
  SDL_SetTextureBlendMode(target, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
  SDL_RenderClear(renderer_);
  Affine fit{w / b.width(), 0, 0, h / b.height(), -b.xMin * w / b.width(), -b.yMin * h / b.height()};
  painter_.draw(object, fit.then(parentPlacement(*object)), ++frame_);
  SDL_Surface* s = readTarget(w, h);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(target);
  if (!s) return false;
  std::string error;
  bool ok = writePng(s, path, error);
  SDL_FreeSurface(s);
  if (!ok) debuglog::print("Couldn't save picture: " + error);
  images_.forget(path);
  return ok;
}

SDL_Surface* WindowBackend::screenPixels() {
  if (!stage_) return nullptr;
  renderStage();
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
