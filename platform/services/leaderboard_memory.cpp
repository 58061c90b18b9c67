/*
 * Keeps the board in a map behind one mutex and answers through posted callbacks. Adding and
 * removing check their input first, change the map under the lock and deliver the result after
 * letting it go. A listing is sorted afresh from the map on each request, with a rising counter to
 * settle equal scores.
 */
#include "platform/services/leaderboard_memory.h"

#include <algorithm>
#include <utility>

#include "platform/services/leaderboard_rules.h"
#include "platform/tasks.h"

namespace leaderboard {
namespace {

void deliver(Callback done, Result result) {
  if (!done) return;
  tasks::post([done = std::move(done), result = std::move(result)] { done(result); });
}

Result failure(std::string reason) {
  Result r;
  r.reason = std::move(reason);
  return r;
}

}  // namespace

void MemoryBoard::configure(const Config&) {}

void MemoryBoard::add(const std::string& name, long long score, Callback done) {
  if (!rules::validName(name)) return deliver(std::move(done), failure("bad entry name"));
  if (!rules::validScore(score)) return deliver(std::move(done), failure("bad score"));
  {
    std::lock_guard lock(mutex_);
    // A new entry starts at score 0, so without `inserted` a first score of 0 would look unchanged
    // and keep `reached` at 0, ahead of its equals.
    auto [it, inserted] = board_.try_emplace(name);
    // Re-sending the same score keeps the entry's place among its equals.
    if (inserted || it->second.score != score) {
      it->second.score = score;
      it->second.reached = ++clock_;
    }
  }
  Result r;
  r.ok = true;
  deliver(std::move(done), std::move(r));
}

void MemoryBoard::remove(const std::string& name, Callback done) {
  if (!rules::validName(name)) return deliver(std::move(done), failure("bad entry name"));
  {
    std::lock_guard lock(mutex_);
    // Removing a name that is not on the board still reports success.
    board_.erase(name);
  }
  Result r;
  r.ok = true;
  deliver(std::move(done), std::move(r));
}

void MemoryBoard::fetch(Callback done) {
  Result r;
  r.ok = true;
  r.entries = entries();
  deliver(std::move(done), std::move(r));
}

std::vector<Entry> MemoryBoard::entries() const {
  std::vector<std::pair<const std::string*, const Stored*>> order;
  std::lock_guard lock(mutex_);
  order.reserve(board_.size());
  // These pointers reach into the map, so the lock is held until the entries are copied out below.
  for (const auto& [name, stored] : board_) order.emplace_back(&name, &stored);
  std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
    if (a.second->score != b.second->score) return a.second->score > b.second->score;
    return a.second->reached < b.second->reached;
  });
  std::vector<Entry> out;
  out.reserve(order.size());
  for (const auto& [name, stored] : order) out.push_back(Entry{*name, stored->score});
  return out;
}

void MemoryBoard::clear() {
  std::lock_guard lock(mutex_);
  board_.clear();
}

}  // namespace leaderboard
