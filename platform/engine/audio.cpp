// Audio channels: which sound plays where. The backend makes the noise.
#include "platform/audio.h"

#include <array>
#include <vector>

#include "platform/engine/backend.h"
#include "platform/engine/calls.h"
#include "platform/engine/internal.h"
#include "platform/files.h"

namespace audio {

namespace detail {

constexpr int kChannels = 32;

struct Loaded {
  std::string file;
  bool stream = false;
};

struct Channel {
  // 0 marks the channel as free, which is what every test of this field relies on.
  Sound sound = 0;
  // Negative repeats until stopped: audioFrame never frees such a channel.
  int loops = 0;
  bool paused = false;
};

// Handles are positions in this list, so entries must not be removed or reordered.
std::vector<Loaded> g_sounds;  // Sound n is g_sounds[n - 1]
// One slot more than there are channels, so channel numbers index directly and slot 0 stays
// unused.
std::array<Channel, kChannels + 1> g_channels;

// Loading the same name again gives back the first handle. A missing file returns 0 and is not
// stored, so a later call looks for it again.
Sound load(const std::string& file, bool stream) {
  for (size_t i = 0; i < g_sounds.size(); ++i) {
    if (g_sounds[i].file == file) return static_cast<Sound>(i + 1);
  }
  if (!engine::backend().hasResource(files::resourcePath(file))) return 0;
  g_sounds.push_back({file, stream});
  return static_cast<Sound>(g_sounds.size());
}

bool valid(int channel) {
  return channel >= 1 && channel <= kChannels;
}

}  // namespace detail
using namespace detail;

Sound loadSound(const std::string& file) {
  return load(file, false);
}
Sound loadStream(const std::string& file) {
  return load(file, true);
}

const std::string& fileOf(Sound sound) {
  static const std::string none;
  return sound >= 1 && sound <= static_cast<Sound>(g_sounds.size()) ? g_sounds[sound - 1].file : none;
}

// A paused channel still holds its sound, so it is not offered as free.
int findFreeChannel() {
  for (int c = 1; c <= kChannels; ++c) {
    if (!g_channels[c].sound) return c;
  }
  return 0;
}

// Channel 0 asks for the lowest free one. Returns the channel used, or 0 for an unknown sound, a
// channel out of range or no free channel.
int play(Sound sound, int channel, int loops) {
  if (sound < 1 || sound > static_cast<Sound>(g_sounds.size())) return 0;
  if (channel == 0) channel = findFreeChannel();
  if (!valid(channel)) return 0;
  // Goes through stop so the backend is told and the record shows the stop before the new play.
  if (g_channels[channel].sound) stop(channel);
  g_channels[channel] = {sound, loops, false};
  const std::string& file = g_sounds[sound - 1].file;
  calls::record("sound", "play " + file + " on " + std::to_string(channel) + (loops < 0 ? " looping" : ""));
  engine::backend().playSound(files::resourcePath(file), channel, loops);
  return channel;
}

// Channel 0 stops them all, by calling back with each busy channel's own number. Idle channels
// leave no record.
void stop(int channel) {
  if (channel == 0) {
    for (int c = 1; c <= kChannels; ++c) {
      if (g_channels[c].sound) stop(c);
    }
    return;
  }
  if (!valid(channel) || !g_channels[channel].sound) return;
  calls::record("sound", "stop " + std::to_string(channel));
  g_channels[channel] = {};
  engine::backend().stopChannel(channel);
}

void pause(int channel) {
  if (!valid(channel) || !g_channels[channel].sound) return;
  g_channels[channel].paused = true;
  calls::record("sound", "pause " + std::to_string(channel));
  engine::backend().pauseChannel(channel);
}

void resume(int channel) {
  if (!valid(channel) || !g_channels[channel].sound) return;
  g_channels[channel].paused = false;
  calls::record("sound", "resume " + std::to_string(channel));
  engine::backend().resumeChannel(channel);
}

bool isPlaying(int channel) {
  return valid(channel) && g_channels[channel].sound && !g_channels[channel].paused;
}

}  // namespace audio

namespace engine::internal {

// Frees channels whose one-shot sounds have ended.
void audioFrame() {
  for (int c = 1; c <= audio::detail::kChannels; ++c) {
    auto& ch = audio::detail::g_channels[c];
    // Ended sounds are noticed only here, so isPlaying stays true until the next frame. Paused
    // channels are passed over, or one the backend calls idle would lose its sound before resume.
    if (ch.sound && ch.loops >= 0 && !ch.paused && !backend().channelBusy(c)) ch = {};
  }
}

// Clears the channels without a backend call or a record; loaded sounds stay, so their handles
// remain good.
void resetAudio() {
  for (auto& ch : audio::detail::g_channels) ch = {};
}

}  // namespace engine::internal
