// Background jobs on their own threads, their answers posted back to the game thread. (The web
// build has no threads: platform/web/background_inline.cpp.)
#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/tasks.h"

namespace tasks {

namespace {

std::mutex g_mutex;
std::condition_variable g_idle;
int g_running = 0;

}  // namespace

void runInBackground(std::function<void()> work, std::function<void()> done) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    ++g_running;
  }
  std::thread([work = std::move(work), done = std::move(done)]() mutable {
    work();
    // Posted before the job counts as finished, so drainBackground() sees the answer queued.
    if (done) post(std::move(done));
    std::lock_guard<std::mutex> lock(g_mutex);
    --g_running;
    g_idle.notify_all();
  }).detach();
}

void drainBackground() {
  std::unique_lock<std::mutex> lock(g_mutex);
  g_idle.wait(lock, [] { return g_running == 0; });
}

}  // namespace tasks
