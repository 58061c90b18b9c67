#pragma once
// The client that speaks to a real board: HTTP(S) on a worker in the native builds, the
// browser's fetch in the web build. Each build links exactly one definition.
#include "platform/leaderboard.h"

namespace leaderboard {

Client& networkClient();

}  // namespace leaderboard
