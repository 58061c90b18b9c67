#pragma once
// The online leaderboard client. The game may rely on this and nothing more:
// - configure() once at start-up; calls before it fail quietly.
// - add/remove/fetch return at once; their callback runs later on the game thread (from the frame
//   loop), never inside the call and never on another thread.
// - fetch hands over either no data (empty board, no connection, an unreadable or hostile answer)
//   or the entries best score first, each with its name exactly as it was added.
// - failures are reported only through `ok == false` and a reason for the debug log.
#include <functional>
#include <string>
#include <vector>

namespace leaderboard {

struct Config {
  std::string address;      // base address of the service, e.g. "https://board.example:8443"
  std::string publicCode;   // lets the game read the board
  std::string privateCode;  // lets the game write to it; never logged
  bool secure = true;       // HTTPS only; false also allows plain "http://" to this machine (a local
                            // board); certificates are verified either way
  std::string caFile;       // a certificate authority trusted besides the system's (tests), or ""
};

struct Entry {
  std::string name;
  long long score = 0;
};

struct Result {
  bool ok = false;
  std::string reason;          // why it failed, for the log (never contains a code)
  std::vector<Entry> entries;  // fetch only; empty means no data
};

using Callback = std::function<void(const Result&)>;

// True for an entry name the board takes (the service and every client refuse any other).
bool acceptsName(const std::string& name);

void configure(const Config& config);
// True when there is a board to speak to: an address of the settings, or the stand-in board of
// tests and the driver. A build without one has no chart to show.
bool hasBoard();
// This install's own key (64 lowercase hexadecimal digits), which tells the board that an entry
// is this install's. The game sets it once the save is read; every add and delete carries it,
// never in an address and never in the log.
void setInstallKey(const std::string& key);
std::string installKey();
void add(const std::string& name, long long score, Callback done);
void remove(const std::string& name, Callback done);
void fetch(Callback done);

// The client behind the calls above: the real one over HTTP(S), or a stand-in board kept in
// memory (tests, the driver with no board address), or none (a window or page built with no
// board address). Owned by the caller; nullptr restores the default.
class Client {
 public:
  virtual ~Client() = default;
  virtual void configure(const Config& config) = 0;
  virtual void add(const std::string& name, long long score, Callback done) = 0;
  virtual void remove(const std::string& name, Callback done) = 0;
  virtual void fetch(Callback done) = 0;
};
void setClient(Client* client);
Client& client();

// Back to the state before configure(): no settings, no key, no client set, the in-memory board empty.
// Tests and the driver call it when they start a game afresh.
void reset();

}  // namespace leaderboard
