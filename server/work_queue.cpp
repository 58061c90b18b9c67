/*
 * Runs queued jobs on a fixed set of threads: enqueue waits on room_ and signals ready_, work
 * waits on ready_ and signals room_, and shutdown wakes both sides and joins the threads.
 */
#include "server/work_queue.h"

#include <algorithm>

namespace board {

// A capacity of 0 would keep enqueue waiting until shutdown, hence at least 1.
WorkQueue::WorkQueue(std::size_t workers, std::size_t capacity)
    : capacity_(std::max<std::size_t>(1, capacity)) {
  workers = std::max<std::size_t>(1, workers);
  threads_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) threads_.emplace_back([this] { work(); });
}

WorkQueue::~WorkQueue() {
  shutdown();
}

void WorkQueue::enqueue(std::function<void()> fn) {
  std::unique_lock lock(mutex_);
  room_.wait(lock, [this] { return stopping_ || jobs_.size() < capacity_; });
  // Even while stopping the job runs: it owns the connection and is what closes it.
  jobs_.push_back(std::move(fn));
  ready_.notify_one();
}

void WorkQueue::shutdown() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && threads_.empty()) return;
    stopping_ = true;
  }
  ready_.notify_all();
  room_.notify_all();
  // Joined without holding the lock, because the workers need mutex_ to drain the jobs still
  // queued before they return.
  for (auto& t : threads_) {
    if (t.joinable()) t.join();
  }
  threads_.clear();
}

void WorkQueue::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping and nothing left
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    room_.notify_one();
    job();
  }
}

}  // namespace board
