#pragma once
// The real leaderboard client: HTTPS to the board service (docs/leaderboard.md) over libcurl,
// each request on a background worker, the answer handed to the game thread. The board is
// treated as a stranger on the open internet: the answer's headers and body are bounded before
// they are kept, every request has a deadline, certificates and host names are always checked,
// redirects are never followed. A failure of any kind, and any answer that is not exactly a
// well-formed listing, gives ok == false and no entries; the codes never appear in a reason.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/leaderboard.h"

namespace leaderboard {

class HttpClient : public Client {
 public:
  // How long a request may take. The defaults are the game's; tests shorten them.
  struct Timeouts {
    std::chrono::milliseconds connect{3000};
    std::chrono::seconds stall{5};           // no byte in either direction for this long
    std::chrono::milliseconds total{10000};  // however an answer trickles in
  };

  HttpClient() = default;
  explicit HttpClient(Timeouts timeouts) : timeouts_(timeouts) {}

  void configure(const Config& config) override;
  void add(const std::string& name, long long score, Callback done) override;
  void remove(const std::string& name, Callback done) override;
  void fetch(Callback done) override;

  struct Target;  // the parsed address and codes

 private:
  std::shared_ptr<const Target> target() const;
  const Timeouts timeouts_{};
  mutable std::mutex mutex_;
  std::shared_ptr<const Target> target_;
};

// Reads a listing answer. False, with `out` empty, for anything but an object whose "entries"
// is a list of at most rules::kMaxEntries objects, each with a valid "name" and a whole "score"
// in range, best score first, each name once.
bool parseListing(std::string_view body, std::vector<Entry>& out);

// Largest answer read from the service; anything longer is dropped unread.
inline constexpr std::size_t kMaxAnswerBytes = 1 << 20;
// The board's own answers carry a handful of short headers; an answer whose head goes past
// either bound is hostile and dropped as soon as it does.
inline constexpr std::size_t kMaxHeaderBytes = 16 << 10;
inline constexpr std::size_t kMaxHeaderCount = 100;

}  // namespace leaderboard
