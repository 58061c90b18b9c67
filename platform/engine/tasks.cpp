// Work handed back to the game thread (background jobs: platform/engine/background_threads.cpp).
#include "platform/tasks.h"

#include <atomic>
#include <deque>
#include <exception>
#include <mutex>

#include "platform/engine/internal.h"
#include "platform/engine/runtime.h"
#include "platform/log.h"

namespace tasks {

namespace {

std::mutex g_mutex;
std::deque<std::function<void()>> g_pending;
std::atomic<void (*)()> g_wake{nullptr};

}  // namespace

void post(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_pending.push_back(std::move(work));
  }
  if (auto wake = g_wake.load()) wake();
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

}  // namespace tasks

namespace engine {

void setWakeUp(void (*wake)()) {
  tasks::g_wake.store(wake);
}

}  // namespace engine

namespace engine::internal {

bool tasksWaiting() {
  std::lock_guard<std::mutex> lock(tasks::g_mutex);
  return !tasks::g_pending.empty();
}

void reportBackgroundFailure(const std::string& what) {
  tasks::post([what] { debuglog::print("Background work failed: " + what); });
}

void runReportingFailure(const std::function<void()>& work) {
  if (!work) return;
  try {
    work();
  } catch (const std::exception& e) {
    reportBackgroundFailure(e.what());
  } catch (...) {
    reportBackgroundFailure("an unknown error");
  }
}

}  // namespace engine::internal
