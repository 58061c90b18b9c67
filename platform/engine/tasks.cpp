// Work handed back to the game thread, and background jobs whose answers come back that way.
#include "platform/tasks.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace tasks {

namespace {

std::mutex g_mutex;
std::deque<std::function<void()>> g_pending;
std::condition_variable g_idle;
int g_running = 0;

}  // namespace

void post(std::function<void()> work) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_pending.push_back(std::move(work));
}

int runPending() {
  int ran = 0;
  // Only what was posted before this call runs now; work posted while running waits a frame.
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    batch.swap(g_pending);
  }
  for (auto& w : batch) {
    w();
    ++ran;
  }
  return ran;
}

void runInBackground(std::function<void()> work, std::function<void()> done) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_running;
  }
  std::thread([work = std::move(work), done = std::move(done)]() mutable {
    work();
    std::lock_guard<std::mutex> lock(g_mutex);
    if (done) g_pending.push_back(std::move(done));
    --g_running;
    g_idle.notify_all();
  }).detach();
}

void drainBackground() {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_idle.wait(lock, [] { return g_running == 0; });
}

}  // namespace tasks
