// Background work: a job that throws never ends the game, is told in the log, and its answer
// still comes on the game thread; every worker is joined.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/tasks.h"

namespace {

TEST(BackgroundWork, AJobThatThrowsIsLoggedAndItsAnswerStillComes) {
  debuglog::take();
  tasks::runPending();
  std::vector<std::string> answers;
  tasks::runInBackground([] { throw std::runtime_error("the board hung up"); },
                         [&] { answers.push_back("after failure"); });
  tasks::runInBackground([] { throw 42; }, [&] { answers.push_back("after odd throw"); });
  tasks::runInBackground([] {}, [&] { answers.push_back("fine"); });
  tasks::drainBackground();
  tasks::runPending();
  std::sort(answers.begin(), answers.end());
  EXPECT_EQ(answers, (std::vector<std::string>{"after failure", "after odd throw", "fine"}));
  std::vector<std::string> lines = debuglog::take();
  std::sort(lines.begin(), lines.end());
  EXPECT_EQ(lines, (std::vector<std::string>{"Background work failed: an unknown error",
                                             "Background work failed: the board hung up"}));
}

TEST(BackgroundWork, ManyJobsAllAnswerAndJoinLeavesNoneRunning) {
  tasks::runPending();
  std::atomic<int> worked{0};
  int answered = 0;
  for (int i = 0; i < 40; ++i) tasks::runInBackground([&] { ++worked; }, [&] { ++answered; });
  tasks::joinBackground();
  EXPECT_EQ(worked.load(), 40);
  tasks::runPending();
  EXPECT_EQ(answered, 40);
  // Joined workers leave the pool ready for more.
  tasks::runInBackground([&] { ++worked; }, nullptr);
  tasks::joinBackground();
  EXPECT_EQ(worked.load(), 41);
}

// The way out waits a moment for jobs, not for as long as a stuck one takes: it says whether it
// left any behind, and a job that ends in time is joined with the rest.
TEST(BackgroundWork, LeavingWaitsOnlyItsGraceForAStuckJob) {
  tasks::runPending();
  std::mutex m;
  std::condition_variable cv;
  bool release = false;
  tasks::runInBackground(
      [&] {
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return release; });
      },
      nullptr);
  tasks::runInBackground([] {}, nullptr);
  const auto began = std::chrono::steady_clock::now();
  EXPECT_FALSE(tasks::joinBackgroundWithin(std::chrono::milliseconds(50)));
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  EXPECT_TRUE(tasks::joinBackgroundWithin(std::chrono::seconds(30)));
  tasks::runPending();
}

}  // namespace
