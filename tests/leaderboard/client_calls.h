/*
 * Turns the callback-style fetch, add and remove calls into plain calls that return their result.
 * Each wrapper hands a lambda to one template, which supplies the callback and pumps the task
 * queues until it has run.
 */
#pragma once
// The game's leaderboard calls, each run to its one callback the way the frame loop would.
#include <gtest/gtest.h>

#include <string>

#include "platform/leaderboard.h"
#include "platform/tasks.h"

namespace boardtest {

template <class Call>
leaderboard::Result settle(Call call) {
  leaderboard::Result out;
  int calls = 0;
  call([&](const leaderboard::Result& r) {
    ++calls;
    out = r;
  });
  EXPECT_EQ(calls, 0) << "a callback ran inside the call";
  // The 1000 rounds bound the wait; if no callback comes, the count stays 0 and the check below
  // fails.
  for (int i = 0; i < 1000 && calls == 0; ++i) {
    tasks::drainBackground();
    tasks::runPending();
  }
  EXPECT_EQ(calls, 1);
  return out;
}

inline leaderboard::Result fetchListing() {
  return settle([](auto cb) { leaderboard::fetch(cb); });
}
inline leaderboard::Result addEntry(const std::string& name, long long score) {
  return settle([&](auto cb) { leaderboard::add(name, score, cb); });
}
inline leaderboard::Result removeEntry(const std::string& name) {
  return settle([&](auto cb) { leaderboard::remove(name, cb); });
}

}  // namespace boardtest
