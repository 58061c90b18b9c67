#pragma once
// The platform's game network (sign-in, achievements, a net-worth leaderboard). The game may
// rely on this: the listener of init()/login() runs later with the result; achievements and
// scores sent while not signed in are dropped by the service.
#include <functional>
#include <string>

namespace gamenetwork {

struct Result {
  std::string name;  // "init" or "login"
  bool isError = false;
  std::string errorMessage;
  int errorCode = 0;
};
using Listener = std::function<void(const Result&)>;

void init(Listener listener);
void login(bool userInitiated, Listener listener);
bool isConnected();
void unlockAchievement(const std::string& id);
void setHighScore(const std::string& leaderboardId, long long value);
void showLeaderboards();

}  // namespace gamenetwork
