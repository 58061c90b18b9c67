#pragma once
// Reading the time stamp of player.lastlogin back, and measuring the time away from it.
#include <cstdint>
#include <optional>
#include <string>

// The local time, in seconds on the clock's scale, of the first stamp in `text` shaped
// digits-digits-digitsTdigits:digits:digits (the trailing "Z" is ignored); nothing when there
// is none or its fields are no date and time.
std::optional<int64_t> makeTimeStamp(const std::string& text);

// player.timegone = now - lastlogin. A stamp that does not read gives 0: nothing is settled,
// and the next suspend writes a good one.
void measureTimeAway();
