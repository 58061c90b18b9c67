#pragma once
// What a backend supplies to the engine: measuring, drawing, sound output. The headless backend
// measures by rule and draws nothing; the SDL backend does it for real; the web page's backend
// also has the game's files arrive while it plays.
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace engine {

class Backend {
 public:
  virtual ~Backend() = default;
  // `path` is a full path; false when the file is missing or not a picture.
  virtual bool imageSize(const std::string& path, display::Size& out) = 0;
  // Whether one of the game's own files (a full path) exists, there already or on its way: the
  // web page fetches most of them while the game runs.
  virtual bool hasResource(const std::string& path);
  // Whether the picture (a full path) can be drawn now; a backend that has every file from the
  // start can always.
  virtual bool pictureReady(const std::string& /*path*/) { return true; }
  // Calls `ready` once every picture of `paths` can be drawn (at once if they can), and shows
  // the player meanwhile that something is on its way.
  virtual void whenPicturesReady(std::vector<std::string> /*paths*/, std::function<void()> ready) { ready(); }
  virtual display::Size textSize(const std::string& text, const std::string& font, double size,
                                 double wrapWidth) = 0;
  // Draws the stage (called once a frame after everything has moved).
  virtual void present() {}
  // A blurred picture of the stage as last drawn; returns a texture id (0: none).
  virtual int captureStage(double /*blurX*/, double /*blurY*/) { return 0; }
  virtual void releaseCapture(int /*textureId*/) {}
  // Renders `object` into a w x h PNG at `path`.
  virtual bool saveObjectPng(display::Object* object, const std::string& path, int w, int h) = 0;
  // Sound output; channels are the engine's (1..32).
  virtual void playSound(const std::string& /*path*/, int /*channel*/, int /*loops*/) {}
  virtual void stopChannel(int /*channel*/) {}
  virtual void pauseChannel(int /*channel*/) {}
  virtual void resumeChannel(int /*channel*/) {}
  // Whether a non-looping sound is still sounding; the headless one ends at once.
  virtual bool channelBusy(int /*channel*/) { return false; }
  virtual void vibrate(int /*ms*/) {}
  virtual void openUrl(const std::string& /*url*/) {}
  virtual void showAlert(const std::string& /*title*/, const std::string& /*message*/) {}
  // Local notifications, where the platform can show them (the others keep only the record).
  virtual void scheduleNotification(int /*id*/, double /*secondsAhead*/, const std::string& /*alert*/) {}
  virtual void cancelNotifications() {}
};

void setBackend(Backend* backend);
Backend& backend();

}  // namespace engine
