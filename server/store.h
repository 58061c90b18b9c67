#pragma once
// Where the board keeps its entries, the keys that own them and its audit log. Every store
// follows the same rules (docs/leaderboard.md, "Who may change an entry"):
// - one entry per name, listed best score first; among equal scores the entry that reached its
//   score first stands higher (re-sending an unchanged score keeps that place);
// - a key must be registered before it writes; a banned key writes nothing;
// - each player id (the "QVQV..." part of a name) belongs to the first key that wrote it, and a
//   key to one player id: every other key's write under it is refused and changes nothing;
//   entries stored before keys existed belong to nobody until the first keyed write claims their
//   player id, which then counts as seen long enough ago for their scores;
// - a key and a player id hold at most kMaxEntriesPerKey live entries;
// - an entry is listed from visibleFrom on, the time its key is old enough for its score
//   (server/plausibility.h).
// Every change moves version(), so servers that share a store know when to read it again.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace board {

inline constexpr std::size_t kMaxEntriesPerKey = 15;  // the game's app limit
inline constexpr std::size_t kMaxAuditRecords = 100'000;

struct Entry {
  std::string name;
  long long score = 0;
};

// Who writes: the hash of the install's key (never the key), the client's address, the time in
// seconds since 1970.
struct Writer {
  std::string keyHash;
  std::string address;
  long long now = 0;
};

enum class KeyState { New, Known, Banned };

enum class Outcome {
  Done,        // stored and listed (for a delete: removed, or there was nothing to remove)
  Held,        // stored, but held back from the listing until its key is old enough
  NotYours,    // the player id or the entry belongs to another key
  TooMany,     // the key or the player id already holds kMaxEntriesPerKey entries
  UnknownKey,  // the key was never registered
  Banned,
};

struct Removal {
  Outcome outcome = Outcome::Done;
  bool removed = false;
};

// A listed entry with the arrival order that breaks ties, so two lists can be merged.
struct Ranked {
  std::string name;
  long long score = 0;
  unsigned long long reached = 0;
};

// What may be listed at a time: entries of established keys (and of no key) and of young keys,
// each best first and visible then; the entries held back; when that next changes.
struct Candidates {
  std::vector<Ranked> established, young;
  std::size_t held = 0;
  long long nextChange = 0;  // seconds; 0 when nothing waits
};

// For the operator: an entry, whose key it is and where that key came from.
struct EntryRecord {
  std::string name;
  long long score = 0;
  bool listed = true;   // false while held back
  std::string keyHash;  // "" for an entry stored before keys
  std::string address;  // the key's first address
  long long since = 0;  // the key's first time
};

struct KeyRecord {
  std::string hash, address;
  long long since = 0;
  bool banned = false;
};

struct AuditRecord {
  long long time = 0;
  std::string action;  // "add", "delete", "register", "ban", "unban", "remove"
  std::string keyHash, address, name;
  long long score = 0;
};

// Storage that cannot do its job (file unreadable, Redis gone). The message is for the server's
// own log only, never for a caller.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Store {
 public:
  virtual ~Store() = default;

  // New for a key never registered. Names, player ids and scores have been checked by the caller.
  virtual KeyState keyState(const std::string& keyHash) = 0;
  virtual KeyState registerKey(const Writer& writer) = 0;
  virtual Outcome add(const Writer& writer, const std::string& name, const std::string& playerId,
                      long long score) = 0;
  virtual Removal remove(const Writer& writer, const std::string& name, const std::string& playerId) = 0;

  // At most `limit` of each kind, as the listing at `now` may show them.
  virtual Candidates list(std::size_t limit, long long now) = 0;
  // Changes with every change of the stored board (also through another server or the operator's
  // tools, and when the storage lost its data).
  virtual std::string version() = 0;
  // Throws when the storage does not answer.
  virtual void ping() = 0;
  // A random secret made once per store, shared by every server on it.
  virtual std::string secret() = 0;

  // The operator's tools (ovrelund-board admin).
  virtual std::vector<EntryRecord> entries(long long now) = 0;
  virtual std::vector<KeyRecord> keys() = 0;
  // Removes these entries whoever owns them; how many there were.
  virtual std::size_t removeEntries(const std::vector<std::string>& names, const Writer& by) = 0;
  // A banned key's entries are removed and its writes refused until unban.
  virtual std::size_t ban(const std::string& keyHash, const Writer& by) = 0;
  virtual bool unban(const std::string& keyHash, const Writer& by) = 0;
  // The newest records first.
  virtual std::vector<AuditRecord> audit(std::size_t limit) = 0;
};

std::unique_ptr<Store> openSqliteStore(const std::string& path);
// Refuses (StoreError) a Redis that does not keep acknowledged writes on disk (append-only file
// with appendfsync everysec or always) unless `mayLoseWrites`.
std::unique_ptr<Store> openRedisStore(const std::string& host, int port, const std::string& password,
                                      bool mayLoseWrites = false);

struct StoreOptions {
  bool redisMayLoseWrites = false;
};

// "sqlite:PATH" or "redis://HOST:PORT". Throws StoreError for anything else.
std::unique_ptr<Store> openStore(const std::string& spec, const StoreOptions& options = {});

}  // namespace board
