#pragma once
// The server's workers: a fixed number of threads and a bounded queue of accepted connections.
// When the queue is full the accept loop waits, so a flood backs up in the kernel's listen
// queue instead of in memory.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/leaderboard_httplib.h"

namespace board {

class WorkQueue : public httplib::TaskQueue {
 public:
  WorkQueue(std::size_t workers, std::size_t capacity);
  ~WorkQueue() override;
  void enqueue(std::function<void()> fn) override;
  void shutdown() override;

 private:
  void work();
  std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable room_;
  std::deque<std::function<void()>> jobs_;
  bool stopping_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace board
