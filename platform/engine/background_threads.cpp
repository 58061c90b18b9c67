// Background jobs on their own threads, their answers posted back to the game thread. (The web
// build has no threads: platform/web/background_inline.cpp.) Every worker is joined: those that
// have ended at the next job or drain, the rest at the end of the program, which waits for them
// only a moment (joinBackgroundWithin) and then leaves without them.
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/engine/internal.h"
#include "platform/tasks.h"

namespace tasks {

namespace {

struct Job {
  std::function<void()> work, done;
};

class Workers {
 public:
  // Made on the first job, after the queue it posts to, so it is gone (and has joined every
  // worker) before that queue is.
  ~Workers() { joinAll(); }

  void start(std::shared_ptr<Job> job) {
    std::lock_guard<std::mutex> lock(mutex_);
    joinEnded();
    ++running_;
    try {
      threads_.emplace_back([this, job] { runOnWorker(*job); });
    } catch (const std::system_error& e) {
      // No thread to be had: the job fails as if it had run, and its answer still comes.
      --running_;
      engine::internal::reportBackgroundFailure(std::string("cannot start: ") + e.what());
      if (job->done) post(std::move(job->done));
    }
  }

  void drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return running_ == 0; });
    joinEnded();
  }

  void joinAll() { joinWithin(std::nullopt); }

  // Joins every worker once all jobs have ended, or gives up after `grace` (nothing then joined
  // but the ended ones).
  bool joinWithin(std::optional<std::chrono::milliseconds> grace) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto idle = [this] { return running_ == 0; };
    if (!grace) {
      idle_.wait(lock, idle);
    } else if (!idle_.wait_for(lock, *grace, idle)) {
      joinEnded();
      return false;
    }
    std::vector<std::thread> threads = std::move(threads_);
    threads_.clear();
    ended_.clear();
    lock.unlock();
    for (std::thread& t : threads) t.join();
    return true;
  }

 private:
  void runOnWorker(Job& job) {
    engine::internal::runReportingFailure(job.work);
    // Posted before the job counts as finished, so drain() sees the answer queued.
    if (job.done) post(std::move(job.done));
    std::lock_guard<std::mutex> lock(mutex_);
    --running_;
    ended_.push_back(std::this_thread::get_id());
    idle_.notify_all();
  }

  // Joins the workers that have said they are done (each is at most returning by now).
  void joinEnded() {
    for (std::thread::id id : ended_) {
      auto t = std::find_if(threads_.begin(), threads_.end(),
                            [id](const std::thread& w) { return w.get_id() == id; });
      if (t == threads_.end()) continue;
      t->join();
      threads_.erase(t);
    }
    ended_.clear();
  }

  std::mutex mutex_;
  std::condition_variable idle_;
  int running_ = 0;
  std::vector<std::thread> threads_;
  std::vector<std::thread::id> ended_;
};

Workers& workers() {
  static Workers w;
  return w;
}

}  // namespace

void runInBackground(std::function<void()> work, std::function<void()> done) {
  workers().start(std::make_shared<Job>(Job{std::move(work), std::move(done)}));
}

void drainBackground() {
  workers().drain();
}

void joinBackground() {
  workers().joinAll();
}

bool joinBackgroundWithin(std::chrono::milliseconds grace) {
  return workers().joinWithin(grace);
}

}  // namespace tasks
