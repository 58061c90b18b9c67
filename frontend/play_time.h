#pragma once
// The title screen's play-time label.
#include <cstdint>
#include <string>

// "HH:MM:SS" from whole seconds; hours past 99 take more digits. A negative count (a
// hand-edited save) reads as 00:00:00.
std::string formatPlayTime(int64_t seconds);
