#pragma once
// The leaderboard service: three operations over HTTP(S), each checked against the access codes,
// the entry rules and the limits before anything is stored. docs/leaderboard.md has the wire
// format. Connections cost no thread: a few threads, each with its own event loop, serve them all.
#include <memory>

#include "server/options.h"
#include "server/store.h"

namespace board {

// True for addresses that never leave the machine.
bool isLoopback(const std::string& host);

class BoardServer {
 public:
  // Throws std::runtime_error for options that cannot be served safely (missing codes, plain
  // HTTP off loopback, an unreadable certificate, a malformed allowed origin).
  BoardServer(Options options, std::unique_ptr<Store> store);
  ~BoardServer();
  BoardServer(const BoardServer&) = delete;
  BoardServer& operator=(const BoardServer&) = delete;

  // Binds the listening socket and reads the first listing; throws when the address cannot be had.
  void bind();
  int port() const;
  // Where /healthz and /metrics are served; -1 when they are not (Options::figuresPort).
  int figuresPort() const;
  bool secure() const;
  // Serves until stop(); call bind() first.
  void run();
  bool running() const;
  // May be called from any thread, also before run().
  void stop();

 private:
  struct Parts;
  std::unique_ptr<Parts> parts_;
};

}  // namespace board
