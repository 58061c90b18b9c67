#pragma once
// A board kept in memory, with the service's rules: one entry per name, best score first, and
// among equal scores the entry that reached its score first stands higher. Used by tests and by
// the driver when no board address is configured. Callbacks are posted to the game thread.
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/leaderboard.h"

namespace leaderboard {

class MemoryBoard : public Client {
 public:
  void configure(const Config& config) override;
  void add(const std::string& name, long long score, Callback done) override;
  void remove(const std::string& name, Callback done) override;
  void fetch(Callback done) override;

  // Synchronous views for tests and the driver.
  std::vector<Entry> entries() const;
  void clear();

 private:
  struct Stored {
    long long score = 0;
    std::uint64_t reached = 0;  // when the entry reached its current score; lower stands higher
  };
  mutable std::mutex mutex_;
  std::map<std::string, Stored> board_;
  std::uint64_t clock_ = 0;
};

}  // namespace leaderboard
