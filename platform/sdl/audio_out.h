#pragma once
// Sound through SDL2_mixer: the engine's channels 1..32 are the mixer's channels of the same
// number. Without an audio device the game plays on in silence.
#include <SDL.h>
#include <SDL_mixer.h>

#include <map>
#include <string>

namespace sdlwin {

class AudioOut {
 public:
  AudioOut() = default;
  ~AudioOut();
  AudioOut(const AudioOut&) = delete;
  AudioOut& operator=(const AudioOut&) = delete;

  bool open();  // false: no device, every call below does nothing
  void play(const std::string& path, int channel, int loops);
  void stop(int channel);
  void pause(int channel);
  void resume(int channel);
  bool busy(int channel);
  // The app going to the background and back: what was sounding pauses, and only that resumes.
  void suspendAll();
  void resumeAll();

 private:
  Mix_Chunk* chunk(const std::string& path);
  bool open_ = false;
  std::map<std::string, Mix_Chunk*> chunks_;
  bool heldBySuspend_[64] = {};
};

}  // namespace sdlwin
