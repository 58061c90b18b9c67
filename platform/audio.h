#pragma once
// Audio channels. The game may rely on this: 32 channels numbered 1..32; play() on channel 0
// takes a free one and returns it (0 when none is free or the sound did not load); loops -1
// plays forever. The game itself checks its sfx and music switches before playing.
#include <string>

namespace audio {

using Sound = int;  // 0 = not loaded

Sound loadSound(const std::string& file);   // short effects, kept in memory
Sound loadStream(const std::string& file);  // music, streamed
int play(Sound sound, int channel = 0, int loops = 0);
void stop(int channel = 0);  // 0 = every channel
void pause(int channel);
void resume(int channel);
bool isPlaying(int channel);
int findFreeChannel();
const std::string& fileOf(Sound sound);

}  // namespace audio
