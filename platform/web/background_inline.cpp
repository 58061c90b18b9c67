// The web build has no threads: background work runs at once, and its answer reaches the game
// on the next frame as it would from a worker. Nothing blocking runs here in the page (the
// board's client and the probe use the browser's own asynchronous calls).
#include "platform/engine/internal.h"
#include "platform/tasks.h"

namespace tasks {

void runInBackground(std::function<void()> work, std::function<void()> done) {
  engine::internal::runReportingFailure(work);
  if (done) post(std::move(done));
}

void drainBackground() {}

void joinBackground() {}

bool joinBackgroundWithin(std::chrono::milliseconds) {
  return true;
}

}  // namespace tasks
