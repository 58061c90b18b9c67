#pragma once
// The real leaderboard client: HTTPS to the board service (docs/leaderboard.md), each request on
// a background worker with short time-outs, the answer handed to the game thread. A failure of
// any kind, and any answer that is not exactly a well-formed listing, gives ok == false and no
// entries; the codes never appear in a reason.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/leaderboard.h"

namespace leaderboard {

class HttpClient : public Client {
 public:
  void configure(const Config& config) override;
  void add(const std::string& name, long long score, Callback done) override;
  void remove(const std::string& name, Callback done) override;
  void fetch(Callback done) override;

  struct Target;  // the parsed address and codes

 private:
  std::shared_ptr<const Target> target() const;
  mutable std::mutex mutex_;
  std::shared_ptr<const Target> target_;
};

// Reads a listing answer. False, with `out` empty, for anything but an object whose "entries"
// is a list of at most rules::kMaxEntries objects, each with a valid "name" and a whole "score"
// in range, best score first, each name once.
bool parseListing(std::string_view body, std::vector<Entry>& out);

// Largest answer read from the service; anything longer is dropped unread.
inline constexpr std::size_t kMaxAnswerBytes = 1 << 20;

}  // namespace leaderboard
