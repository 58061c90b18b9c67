/*
 * Plays sound files on numbered mixer channels and keeps the decoded sounds for reuse. Until
 * open() succeeds, open_ stays false and the other public calls return without touching the mixer.
 * play() gets its sound from chunk(), which loads a path on first use and holds it until the
 * destructor.
 */
#include "platform/sdl/audio_out.h"

#include "platform/log.h"

namespace sdlwin {

namespace {
constexpr int kChannels = 32;
bool valid(int c) {
  return c >= 1 && c <= kChannels;
}
}  // namespace

// Playback stops first, and the chunks are freed while the mixer is still open; Mix_CloseAudio has
// to come after them.
AudioOut::~AudioOut() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& [p, c] : chunks_) {
    if (c) Mix_FreeChunk(c);
  }
  Mix_CloseAudio();
  Mix_Quit();
}

bool AudioOut::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  // Channel 0 stays unused so the numbers match the engine's.
  Mix_AllocateChannels(kChannels + 1);
  open_ = true;
  return true;
}

Mix_Chunk* AudioOut::chunk(const std::string& path) {
  auto it = chunks_.find(path);
  if (it != chunks_.end()) return it->second;
  Mix_Chunk* c = Mix_LoadWAV(path.c_str());
  if (!c) debuglog::print("Couldn't load sound " + path + ": " + Mix_GetError());
  chunks_[path] = c;  // a file that fails is not read again
  return c;
}

void AudioOut::play(const std::string& path, int channel, int loops) {
  if (!open_ || !valid(channel)) return;
  // SDL_mixer counts repeats, not plays: 0 sounds once, 2 sounds three times, and a negative count
  // becomes -1, which repeats until stopped.
  if (Mix_Chunk* c = chunk(path)) Mix_PlayChannel(channel, c, loops < 0 ? -1 : loops);
}

void AudioOut::stop(int channel) {
  if (open_ && valid(channel)) Mix_HaltChannel(channel);
}

void AudioOut::pause(int channel) {
  if (open_ && valid(channel)) Mix_Pause(channel);
}

void AudioOut::resume(int channel) {
  if (open_ && valid(channel)) Mix_Resume(channel);
}

bool AudioOut::busy(int channel) {
  // A paused channel still counts as busy, because Mix_Playing ignores pausing.
  return open_ && valid(channel) && Mix_Playing(channel) != 0;
}

void AudioOut::suspendAll() {
  if (!open_) return;
  for (int c = 1; c <= kChannels; ++c) {
    // Both tests are needed: Mix_Playing alone would also mark channels the game had paused
    // itself, and resumeAll() would then start them.
    heldBySuspend_[c] = Mix_Playing(c) && !Mix_Paused(c);
    if (heldBySuspend_[c]) Mix_Pause(c);
  }
}

void AudioOut::resumeAll() {
  if (!open_) return;
  for (int c = 1; c <= kChannels; ++c) {
    if (heldBySuspend_[c]) Mix_Resume(c);
    heldBySuspend_[c] = false;
  }
}

}  // namespace sdlwin
