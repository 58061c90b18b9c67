#pragma once
// The window build's backend: keeps a picture of the screen's size, paints the stage into it where
// it changed, shows it letterboxed in the window only when it changed, measures with the real
// font and pictures, plays through the mixer.
#include <SDL.h>

#include <map>
#include <memory>
#include <string>

#include "platform/sdl/audio_out.h"
#include "platform/sdl/image_cache.h"
#include "platform/sdl/painter.h"
#include "platform/sdl/text_cache.h"
#include "platform/shared/stage_backend.h"

namespace sdlwin {

class WindowBackend : public pictures::StageBackend {
 public:
  // `screenW` x `screenH`: device pixels of the screen the game believes it has.
  // `scripted`: driven by commands on the virtual clock (no dialogs, no browser, no blocking).
  // It measures from the start; it draws once attachRenderer() has given it a renderer.
  WindowBackend(SDL_Window* window, int screenW, int screenH, bool scripted);
  ~WindowBackend() override;

  bool imageSize(const std::string& path, display::Size& out) override;
  display::Size textSize(const std::string& text, const std::string& font, double size,
                         double wrapWidth) override;
  void present() override;
  void playSound(const std::string& path, int channel, int loops) override;
  void stopChannel(int channel) override { audio_.stop(channel); }
  void pauseChannel(int channel) override { audio_.pause(channel); }
  void resumeChannel(int channel) override { audio_.resume(channel); }
  bool channelBusy(int channel) override;
  void vibrate(int ms) override;
  void openUrl(const std::string& url) override;
  void showAlert(const std::string& title, const std::string& message) override;

  // The screen as it stands now, freshly drawn: RGBA pixels the caller frees (nullptr on failure).
  SDL_Surface* screenPixels();
  // Paints what changed, then the whole stage afresh over it: how many of the screen's pixels
  // the second changed (none, when painting only the changes is sound) and the box around them
  // (x0, y0, x1, y1); -1 when it cannot read the screen.
  long long repaintDifference(int box[4]);
  // Window coordinates to content points.
  void windowToContent(double wx, double wy, double& cx, double& cy) const;
  AudioOut& audio() { return audio_; }
  // Opening the sound device can take a while; the window opens it once the first frame shows.
  void openAudio();
  // False when the renderer cannot draw off screen (shots and captures need it).
  bool attachRenderer(SDL_Renderer* renderer);
  size_t cacheBytes() const { return images_.bytes() + texts_.bytes(); }

 private:
  bool outputSize(int& w, int& h) override;
  void paint(const std::vector<pictures::PixelRect>* rects) override;
  void show();  // the kept picture, letterboxed in the window
  void paintClipped(const std::vector<pictures::PixelRect>& rects);
  int blurredStage(double radiusX, double radiusY, int shrink) override;
  void freeCapture(int id) override;
  bool drawToPng(display::Object* object, const Affine& toPicture, const std::string& path, int w,
                 int h) override;
  void renderStage();
  SDL_Surface* readTarget(int w, int h);  // the current target's pixels, RGBA

  SDL_Window* window_;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* stage_ = nullptr;
  // Whether the renderer draws the same pixels under a clip as without one, as the graphics
  // card's do. SDL's own software renderer does not (a stretched picture cut by the clip is
  // sampled afresh from the cut; it does not even draw a turned picture the same twice): it
  // paints the whole picture whenever something changed.
  bool clipsExactly_ = true;
  ImageCache images_;
  TextCache texts_;
  Painter painter_;
  AudioOut audio_;
  std::map<int, SDL_Texture*> captures_;
  int nextCapture_ = 1;
  long long frame_ = 0;
  SDL_Haptic* haptic_ = nullptr;
};

// Writes a picture beside `path` and moves it over, so a reader never meets half a picture.
bool writePng(SDL_Surface* s, const std::string& path, std::string& error);

}  // namespace sdlwin
