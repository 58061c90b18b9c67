#pragma once
// Adverts: interstitials and rewarded videos. The game may rely on this: the listener receives
// the phases "init" (once, after start), "loaded", "reward", "closed" and "failed" with the kind
// of advert; isLoaded() says whether show() would show one; show() of an unloaded kind does nothing.
#include <functional>
#include <string>

namespace ads {

enum class Kind { Interstitial, RewardedVideo };
const char* kindName(Kind kind);

struct Event {
  std::string phase;  // "init", "loaded", "reward", "closed", "failed"
  Kind kind = Kind::Interstitial;
};

void init(const std::string& appId, bool testMode, std::function<void(const Event&)> listener);
void load(Kind kind, const std::string& unitId);
bool isLoaded(Kind kind);
void show(Kind kind);

}  // namespace ads
