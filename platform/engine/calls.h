#pragma once
// The record of platform calls (sounds, vibration, adverts, analytics, leaderboard,
// notifications, achievements, alerts...) that the driver's `calls` reports. Every build keeps
// it; it is bounded so a long game does not grow it without end.
#include <string>
#include <vector>

namespace calls {

struct Call {
  std::string kind;    // "sound", "vibrate", "analytics", "ads", "leaderboard", ...
  std::string detail;  // what was asked, in a few words ("play sfx_coin.mp3 on 3")
};

void record(const std::string& kind, const std::string& detail);
std::vector<Call> take();
size_t pending();

}  // namespace calls
