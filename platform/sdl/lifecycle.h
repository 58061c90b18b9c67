#pragma once
// The app's life as the platform sees it: going to the background and back, and closing.
// Each turns into the engine's application event once, in pairs, with sound and the frame
// clock held while the app is away.
#include "platform/sdl/audio_out.h"
#include "platform/sdl/real_clock.h"

namespace sdlwin {

class Lifecycle {
 public:
  // `clock` may be null (on the virtual clock nothing needs holding).
  Lifecycle(AudioOut& audio, RealClock* clock) : audio_(audio), clock_(clock) {}
  void suspend();
  void resume();
  void exit();  // once; the caller ends the loop
  bool suspended() const { return suspended_; }
  bool exited() const { return exited_; }

 private:
  AudioOut& audio_;
  RealClock* clock_;
  bool suspended_ = false;
  bool exited_ = false;
};

}  // namespace sdlwin
