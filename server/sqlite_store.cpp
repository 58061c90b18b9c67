// The default store: one SQLite file in WAL mode. `reached` is a sequence number rather than a
// clock reading, so a clock set back cannot reorder equal scores. Every change is synced before
// it is answered (synchronous=FULL), and changes that arrive together share one transaction and
// so one sync of the file (a group commit), which keeps the rate of adds.
#include <openssl/rand.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/services/leaderboard_rules.h"
#include "server/plausibility.h"
#include "server/store.h"

namespace board {
namespace {

// Keeps the board in one SQLite file and uses two connections to it. Changes run on db_: write()
// queues each one, a waiting thread becomes the leader, and commit() runs the batch in a single
// transaction before the callers get their answers. Reads run on reader_ under readMutex_ and see
// what has been committed. add() and remove() first pass admit(), which ties a player id to one
// key, and changes leave their audit row in the same transaction. The schema, the migration and
// the indexes must be in place, in that order, before statements are prepared.
constexpr const char* kTables =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=FULL;"
    "CREATE TABLE IF NOT EXISTS entries ("
    "  name TEXT PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  reached INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS keys ("
    "  hash TEXT PRIMARY KEY NOT NULL,"
    "  first_seen INTEGER NOT NULL,"
    "  first_address TEXT NOT NULL,"
    "  banned INTEGER NOT NULL DEFAULT 0);"
    "CREATE TABLE IF NOT EXISTS players ("
    "  id TEXT PRIMARY KEY NOT NULL,"
    "  keyhash TEXT NOT NULL UNIQUE);"
    "CREATE TABLE IF NOT EXISTS audit ("
    "  id INTEGER PRIMARY KEY,"
    "  time INTEGER NOT NULL, action TEXT NOT NULL, keyhash TEXT NOT NULL, address TEXT NOT NULL,"
    "  name TEXT NOT NULL, score INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS meta (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);";

// Columns that boards from before keys lack; their entries belong to nobody and are listed.
constexpr const char* kNewColumns[][2] = {
    {"player", "ALTER TABLE entries ADD COLUMN player TEXT"},
    {"keyhash", "ALTER TABLE entries ADD COLUMN keyhash TEXT"},
    {"visible_from", "ALTER TABLE entries ADD COLUMN visible_from INTEGER NOT NULL DEFAULT 0"},
    {"established_at", "ALTER TABLE entries ADD COLUMN established_at INTEGER NOT NULL DEFAULT 0"},
};

// Runs after migrate(), because these indexes name columns that an older entries table gets only
// there.
constexpr const char* kIndexes =
    // The listing reads the board's order, visibility and names from this index alone.
    "DROP INDEX IF EXISTS entries_order;"
    "DROP INDEX IF EXISTS entries_listing;"
    "CREATE INDEX IF NOT EXISTS entries_board"
    "  ON entries(score DESC, reached ASC, visible_from, established_at, name);"
    "CREATE INDEX IF NOT EXISTS entries_reached ON entries(reached);"
    "CREATE INDEX IF NOT EXISTS entries_key ON entries(keyhash);"
    "CREATE INDEX IF NOT EXISTS entries_player ON entries(player);"
    "CREATE INDEX IF NOT EXISTS entries_visible ON entries(visible_from);"
    "CREATE INDEX IF NOT EXISTS entries_established ON entries(established_at);";

// An unchanged score leaves the row alone, so the entry keeps its place among its equals.
constexpr const char* kUpsert =
    "INSERT INTO entries(name, score, reached, player, keyhash, visible_from, established_at)"
    " VALUES(?1, ?2, (SELECT COALESCE(MAX(reached), 0) + 1 FROM entries), ?3, ?4, ?5, ?6)"
    " ON CONFLICT(name) DO UPDATE SET score = excluded.score, reached = excluded.reached,"
    " visible_from = excluded.visible_from"
    " WHERE entries.score <> excluded.score";
constexpr const char* kEntry = "SELECT keyhash, score, visible_from FROM entries WHERE name = ?1";
constexpr const char* kRemove = "DELETE FROM entries WHERE name = ?1";
constexpr const char* kKey = "SELECT first_seen, banned FROM keys WHERE hash = ?1";
constexpr const char* kAddKey = "INSERT INTO keys(hash, first_seen, first_address) VALUES(?1, ?2, ?3)";
constexpr const char* kOwner = "SELECT keyhash FROM players WHERE id = ?1";
constexpr const char* kPlayerOfKey = "SELECT id FROM players WHERE keyhash = ?1";
constexpr const char* kBind = "INSERT INTO players(id, keyhash) VALUES(?1, ?2)";
// An aggregate gives one row even when nothing matches: the count is then 0 and MAX is null, which
// number() reads as 0. The caller therefore goes by the count, not by the row.
constexpr const char* kLegacyBest =
    "SELECT COUNT(*), MAX(score) FROM entries WHERE player = ?1 AND keyhash IS NULL";
// Setting visible_from to 0 lists the claimed entries at once. Rows that already have a key are
// left alone.
constexpr const char* kClaim =
    "UPDATE entries SET keyhash = ?2, visible_from = 0, established_at = ?3"
    " WHERE player = ?1 AND keyhash IS NULL";
// Moves first_seen only to an earlier time, so a key that is already older keeps its age.
constexpr const char* kBackdate = "UPDATE keys SET first_seen = ?2 WHERE hash = ?1 AND first_seen > ?2";
// An entry stored by a server from before keys after this file was first opened by a newer one.
constexpr const char* kIndexStraggler = "UPDATE entries SET player = ?2 WHERE name = ?1 AND player IS NULL";
constexpr const char* kCountOfKey = "SELECT COUNT(*) FROM entries WHERE keyhash = ?1";
constexpr const char* kCountOfPlayer = "SELECT COUNT(*) FROM entries WHERE player = ?1";
constexpr const char* kAudit =
    "INSERT INTO audit(time, action, keyhash, address, name, score) VALUES(?1, ?2, ?3, ?4, ?5, ?6)";
// Works on ids, not on a row count: with a newest id of 5000 and a limit of 1000, ids up to 4000
// go. On an empty table MAX is null, the comparison is never true and nothing is deleted.
constexpr const char* kTrimAudit = "DELETE FROM audit WHERE id <= (SELECT MAX(id) FROM audit) - ?1";

// One walk down the board's index; the rows are sorted into established, young and held by the
// caller, which stops once both lists are full.
constexpr const char* kBoard =
    "SELECT name, score, reached, visible_from, established_at FROM entries ORDER BY score DESC, reached ASC";
constexpr const char* kHeld = "SELECT COUNT(*), MIN(visible_from) FROM entries WHERE visible_from > ?1";
constexpr const char* kNextYouth = "SELECT MIN(established_at) FROM entries WHERE established_at > ?1";
constexpr const char* kDataVersion = "PRAGMA data_version";

// Bounds how long one transaction can grow; changes beyond it stay queued for the next leader.
constexpr std::size_t kMostInOneCommit = 256;

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// The message is that of the latest call on the connection, so call this before anything else
// touches db. A null db means that SQLite could not allocate the connection.
[[noreturn]] void fail(sqlite3* db, const char* what) {
  throw StoreError(std::string("sqlite ") + what + ": " + (db ? sqlite3_errmsg(db) : "no memory"));
}

// One use of a prepared statement, left ready for the next whatever happens while it runs.
class Use {
 public:
  // Holds plain pointers, so the statement must outlive this object. Keep one Use per statement at
  // a time, since the end of one resets the statement under the other.
  Use(sqlite3* db, const Statement& s) : db_(db), stmt_(s.get()) {}
  ~Use() {
    // The reset ends the statement's hold on its read or write; clearing the bindings keeps an old
    // value from slipping into the next use.
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;

  Use& bind(int index, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed.
    if (sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      fail(db_, "bind");
    return *this;
  }
  Use& bind(int index, long long value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  Use& bindNull(int index) {
    sqlite3_bind_null(stmt_, index);
    return *this;
  }
  // True while there is a row.
  bool step() {
    // Once this has returned false, do not step again: SQLite would start the statement over, and
    // an insert would run twice.
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail(db_, "step");
    return false;
  }
  void run() {
    while (step()) {
    }
  }
  std::string text(int column) const {
    // A null column gives a null pointer and zero bytes, hence an empty string. The text is
    // fetched before its length so that the length is that of the UTF-8 form.
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    return std::string(t ? t : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt_, column)));
  }
  // Null reads as 0; use null() first where the two must differ.
  long long number(int column) const { return sqlite3_column_int64(stmt_, column); }
  bool null(int column) const { return sqlite3_column_type(stmt_, column) == SQLITE_NULL; }

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

void exec(sqlite3* db, const char* sql, const char* what) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db, what);
}

// After construction db_ belongs to whichever thread leads a commit, and reader_ to whoever holds
// readMutex_. No method takes readMutex_ and queueMutex_ together, so there is no lock order to
// keep.
class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    db_ = open(path);
    exec(db_.get(), kTables, "schema");
    migrate();
    exec(db_.get(), kIndexes, "indexes");
    // Writers never stop to copy the log into the file: the listing's reads do it, at most once a
    // second, beside them (a passive checkpoint waits for no one).
    exec(db_.get(), "PRAGMA wal_autocheckpoint=0", "checkpoints");
    // Listings read through a connection of their own: in WAL mode a read never holds up a write.
    reader_ = open(path);
    // Preparing checks table and column names against the schema, so this has to follow the
    // migration.
    for (auto [slot, sql] :
         std::initializer_list<std::pair<Statement*, const char*>>{{&upsert_, kUpsert},
                                                                   {&entry_, kEntry},
                                                                   {&remove_, kRemove},
                                                                   {&key_, kKey},
                                                                   {&addKey_, kAddKey},
                                                                   {&owner_, kOwner},
                                                                   {&playerOfKey_, kPlayerOfKey},
                                                                   {&bind_, kBind},
                                                                   {&legacyBest_, kLegacyBest},
                                                                   {&claim_, kClaim},
                                                                   {&backdate_, kBackdate},
                                                                   {&countOfKey_, kCountOfKey},
                                                                   {&indexStraggler_, kIndexStraggler},
                                                                   {&countOfPlayer_, kCountOfPlayer},
                                                                   {&audit_, kAudit},
                                                                   {&trimAudit_, kTrimAudit}}) {
      *slot = prepare(db_, sql);
    }
    // A statement belongs to the connection it was prepared on. That is why kKey is prepared
    // twice: key_ for changes, and readKey_ for lookups that run beside them.
    board_ = prepare(reader_, kBoard);
    held_ = prepare(reader_, kHeld);
    nextYouth_ = prepare(reader_, kNextYouth);
    dataVersion_ = prepare(reader_, kDataVersion);
    readKey_ = prepare(reader_, kKey);
  }

  // Only looks: an unknown key is reported as New and is not stored.
  KeyState keyState(const std::string& keyHash) override {
    std::lock_guard lock(readMutex_);
    Use key(reader_.get(), readKey_);
    key.bind(1, keyHash);
    if (!key.step()) return KeyState::New;
    return key.number(1) ? KeyState::Banned : KeyState::Known;
  }

  KeyState registerKey(const Writer& w) override {
    // Lookup and insert are one change, so of two simultaneous calls with the same key one gets
    // New and the other Known. Registering again leaves first_seen as it was, so a key's age
    // counts from its first registration.
    return write([&] {
      Use key(db(), key_);
      key.bind(1, w.keyHash);
      if (key.step()) return key.number(1) ? KeyState::Banned : KeyState::Known;
      Use(db(), addKey_).bind(1, w.keyHash).bind(2, w.now).bind(3, w.address).run();
      record(w, "register", "", 0);
      return KeyState::New;
    });
  }

  Outcome add(const Writer& w, const std::string& name, const std::string& playerId,
              long long score) override {
    // A returned Outcome is not an error: what admit() wrote, such as a new binding, is kept even
    // if the answer is TooMany. Only an exception undoes the change.
    return write([&] {
      long long first = 0;
      if (auto refused = admit(w, name, playerId, first)) return *refused;
      // The score shows once the key is old enough for it. With first at 1000 and ageNeeded giving
      // 600, visible is 1600: at 1200 the answer is Held, at 1700 it is Done.
      long long visible = first + plausible::ageNeeded(score);
      {
        Use existing(db(), entry_);
        existing.bind(1, name);
        if (existing.step()) {
          // A null keyhash, an entry that no key has claimed, is refused like one that belongs to
          // another key.
          if (existing.null(0) || existing.text(0) != w.keyHash) return Outcome::NotYours;
          // Sending the same score again writes nothing, not even an audit row; the answer comes
          // from the stored visible_from.
          if (existing.number(1) == score) return existing.number(2) > w.now ? Outcome::Held : Outcome::Done;
        } else if (count(countOfKey_, w.keyHash) >= kMaxEntriesPerKey ||
                   count(countOfPlayer_, playerId) >= kMaxEntriesPerKey) {
          // The limits are tested only for a name not on the board yet, so a key at its limit can
          // still change the scores it has.
          return Outcome::TooMany;
        }
      }
      // For an existing name only score, reached and visible_from change; player, keyhash and
      // established_at stay. A lower score replaces a higher one too. The new reached is the
      // largest plus one, say 42 after 41, which puts the entry behind others with an equal score.
      Use(db(), upsert_)
          .bind(1, name)
          .bind(2, score)
          .bind(3, playerId)
          .bind(4, w.keyHash)
          .bind(5, visible)
          .bind(6, first + plausible::kYoungSeconds)
          .run();
      record(w, "add", name, score);
      return visible > w.now ? Outcome::Held : Outcome::Done;
    });
  }

  Removal remove(const Writer& w, const std::string& name, const std::string& playerId) override {
    // admit() runs before the name is looked up, so removing a name that does not exist can still
    // bind the player id to the key.
    return write([&] {
      long long first = 0;
      if (auto refused = admit(w, name, playerId, first)) return Removal{*refused, false};
      Use existing(db(), entry_);
      existing.bind(1, name);
      if (!existing.step()) return Removal{};
      if (existing.null(0) || existing.text(0) != w.keyHash) return Removal{Outcome::NotYours, false};
      Use(db(), remove_).bind(1, name).run();
      record(w, "delete", name, 0);
      return Removal{Outcome::Done, true};
    });
  }

  Candidates list(std::size_t limit, long long now) override {
    std::lock_guard lock(readMutex_);
    // One transaction gives the three queries the same snapshot, so the held count and nextChange
    // fit the rows even while writers commit.
    exec(reader_.get(), "BEGIN", "begin a read");
    Candidates c;
    try {
      {
        Use walk(reader_.get(), board_);
        // The size test comes first, so no row is read once both lists are full. If either stays
        // short, the walk goes through the whole board.
        while ((c.established.size() < limit || c.young.size() < limit) && walk.step()) {
          // Held entries are left out here and counted by held_ below.
          if (walk.number(3) > now) continue;
          // An entry with established_at 5000 is young at 4999 and established at 5000.
          auto& into = walk.number(4) > now ? c.young : c.established;
          // A full list lets further rows of its kind pass while the walk goes on to fill the
          // other.
          if (into.size() < limit) {
            into.push_back({walk.text(0), walk.number(1), static_cast<unsigned long long>(walk.number(2))});
          }
        }
      }
      Use held(reader_.get(), held_);
      if (held.bind(1, now).step()) {
        c.held = static_cast<std::size_t>(held.number(0));
        // MIN is null when nothing is held, and nextChange then stays unset.
        if (!held.null(1)) c.nextChange = held.number(1);
      }
      Use youth(reader_.get(), nextYouth_);
      // nextChange is the earliest time at which the clock alone alters the listing, and 0 stands
      // for none. At 100, with a held entry due at 160 and a young one turning established at 130,
      // it is 130.
      if (youth.bind(1, now).step() && !youth.null(0) &&
          (c.nextChange == 0 || youth.number(0) < c.nextChange)) {
        c.nextChange = youth.number(0);
      }
    } catch (...) {
      // Without this the transaction would stay open and the BEGIN of the next listing would fail.
      // The statements have already been reset by the time the handler runs.
      sqlite3_exec(reader_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
    exec(reader_.get(), "COMMIT", "end a read");
    // Comes after COMMIT, when this connection no longer holds its own snapshot.
    checkpointNowAndThen();
    return c;
  }

  // data_version changes when some other connection commits, so it must be asked on reader_: asked
  // on db_, it would miss this store's own changes. Compare the values only for equality.
  std::string version() override {
    std::lock_guard lock(readMutex_);
    Use v(reader_.get(), dataVersion_);
    if (!v.step()) fail(reader_.get(), "version");
    return std::to_string(v.number(0));
  }

  void ping() override {
    std::lock_guard lock(readMutex_);
    exec(reader_.get(), "SELECT 1", "ping");
  }

  std::string secret() override {
    // Looking up and creating the secret is one change, so simultaneous first callers all get the
    // same value.
    return write([&] {
      auto value = meta("secret");
      if (value.empty()) {
        unsigned char bytes[32];
        if (RAND_bytes(bytes, sizeof bytes) != 1) throw StoreError("no random bytes for the secret");
        static constexpr char kHex[] = "0123456789abcdef";
        for (unsigned char b : bytes) {
          // High half first: byte 0xAF becomes "af", and 32 bytes become 64 characters.
          value += kHex[b >> 4];
          value += kHex[b & 15];
        }
        Statement put = prepare(db_, "INSERT INTO meta(name, value) VALUES('secret', ?1)");
        Use(db(), put).bind(1, value).run();
      }
      return value;
    });
  }

  std::vector<EntryRecord> entries(long long now) override {
    std::lock_guard lock(readMutex_);
    // The left join keeps entries without a key, with empty text and 0 in the key's columns. Held
    // entries are included and marked as not visible.
    Statement all = prepare(reader_,
                            "SELECT e.name, e.score, e.visible_from, COALESCE(e.keyhash, ''),"
                            " COALESCE(k.first_address, ''), COALESCE(k.first_seen, 0)"
                            " FROM entries e LEFT JOIN keys k ON k.hash = e.keyhash"
                            " ORDER BY e.score DESC, e.reached ASC");
    Use use(reader_.get(), all);
    std::vector<EntryRecord> out;
    while (use.step()) {
      out.push_back(
          {use.text(0), use.number(1), use.number(2) <= now, use.text(3), use.text(4), use.number(5)});
    }
    return out;
  }

  std::vector<KeyRecord> keys() override {
    std::lock_guard lock(readMutex_);
    Statement all =
        prepare(reader_, "SELECT hash, first_address, first_seen, banned FROM keys ORDER BY first_seen");
    Use use(reader_.get(), all);
    std::vector<KeyRecord> out;
    while (use.step()) out.push_back({use.text(0), use.text(1), use.number(2), use.number(3) != 0});
    return out;
  }

  std::size_t removeEntries(const std::vector<std::string>& names, const Writer& by) override {
    // Ownership is not checked here. The list is one change, so an exception restores every name
    // in it. Names that are missing or repeated do not count: a, a, b with only a on the board
    // gives 1.
    return write([&] {
      std::size_t n = 0;
      for (const auto& name : names) {
        Use(db(), remove_).bind(1, name).run();
        // Read before record(), whose own insert would replace the number of changed rows.
        if (sqlite3_changes(db()) > 0) {
          ++n;
          record(by, "remove", name, 0);
        }
      }
      return n;
    });
  }

  std::size_t ban(const std::string& keyHash, const Writer& by) override {
    return write([&] {
      // The upsert also bans a key that never registered, with the time of the ban as its
      // first_seen. A known key keeps its first_seen and address.
      Statement mark =
          prepare(db_,
                  "INSERT INTO keys(hash, first_seen, first_address, banned) VALUES(?1, ?2, '', 1)"
                  " ON CONFLICT(hash) DO UPDATE SET banned = 1");
      Use(db(), mark).bind(1, keyHash).bind(2, by.now).run();
      // The key's row in players remains, so its player id does not become free for another key.
      Statement drop = prepare(db_, "DELETE FROM entries WHERE keyhash = ?1");
      Use(db(), drop).bind(1, keyHash).run();
      auto n = static_cast<std::size_t>(sqlite3_changes(db()));
      // The audit row names the banned key, not the one in `by`, and its score column holds the
      // number of entries removed.
      record(Writer{keyHash, by.address, by.now}, "ban", "", static_cast<long long>(n));
      return n;
    });
  }

  bool unban(const std::string& keyHash, const Writer& by) override {
    return write([&] {
      // The test on banned makes the result false, with no audit row, for a key that is unknown or
      // not banned. Entries dropped by the ban do not come back.
      Statement lift = prepare(db_, "UPDATE keys SET banned = 0 WHERE hash = ?1 AND banned = 1");
      Use(db(), lift).bind(1, keyHash).run();
      bool lifted = sqlite3_changes(db()) > 0;
      if (lifted) record(Writer{keyHash, by.address, by.now}, "unban", "", 0);
      return lifted;
    });
  }

  std::vector<AuditRecord> audit(std::size_t limit) override {
    std::lock_guard lock(readMutex_);
    Statement all = prepare(
        reader_, "SELECT time, action, keyhash, address, name, score FROM audit ORDER BY id DESC LIMIT ?1");
    Use use(reader_.get(), all);
    use.bind(1, static_cast<long long>(limit));
    std::vector<AuditRecord> out;
    while (use.step()) {
      out.push_back({use.number(0), use.text(1), use.text(2), use.text(3), use.text(4), use.number(5)});
    }
    return out;
  }

 private:
  sqlite3* db() const { return db_.get(); }

  // Boards from before keys: their entries get the player id their name holds and no key.
  void migrate() {
    Statement columns = prepare(db_, "SELECT name FROM pragma_table_info('entries')");
    std::vector<std::string> have;
    {
      Use use(db(), columns);
      while (use.step()) have.push_back(use.text(0));
    }
    bool added = false;
    // Columns are tested one by one, so a table that has some of them gets just the rest.
    for (auto [column, sql] : kNewColumns) {
      if (std::find(have.begin(), have.end(), column) == have.end()) {
        exec(db(), sql, "migrate");
        added = true;
      }
    }
    // The fill below runs only when this opening added a column; rows without a player that turn
    // up later are handled by indexStraggler_ in admit().
    if (!added) return;
    exec(db(), "BEGIN IMMEDIATE", "migrate");
    Statement names = prepare(db_, "SELECT name FROM entries WHERE player IS NULL");
    Statement set = prepare(db_, "UPDATE entries SET player = ?2 WHERE name = ?1");
    // The names are collected before any update, because an update changes the very column the
    // query selects on.
    std::vector<std::pair<std::string, std::string>> found;
    {
      Use use(db(), names);
      while (use.step()) {
        std::string name = use.text(0);
        auto id = leaderboard::rules::playerIdOf(name);
        if (!id.empty()) found.emplace_back(name, std::string(id));
      }
    }
    for (const auto& [name, id] : found) Use(db(), set).bind(1, name).bind(2, id).run();
    exec(db(), "COMMIT", "migrate");
  }

  // The key may write under this player id; `first` becomes the key's first time. Binds an
  // unclaimed player id to the key, and with it the entries stored there before keys.
  std::optional<Outcome> admit(const Writer& w, const std::string& name, const std::string& playerId,
                               long long& first) {
    // Comes first because the claim below finds old entries by their player column, which such a
    // row still lacks.
    Use(db(), indexStraggler_).bind(1, name).bind(2, playerId).run();
    {
      Use key(db(), key_);
      key.bind(1, w.keyHash);
      // The key is checked before anything is bound, so an unknown or banned key cannot take a
      // player id.
      if (!key.step()) return Outcome::UnknownKey;
      if (key.number(1)) return Outcome::Banned;
      first = key.number(0);
    }
    {
      Use owner(db(), owner_);
      owner.bind(1, playerId);
      if (owner.step()) {
        // An id already bound to this key needs no more work; `first` was set above.
        if (owner.text(0) != w.keyHash) return Outcome::NotYours;
        return std::nullopt;
      }
    }
    {
      // One studio per install: a key that holds one player id takes no other.
      Use other(db(), playerOfKey_);
      other.bind(1, w.keyHash);
      // A key bound to player A that asks for the free id B is refused here. Together with the
      // owner test, this keeps the insert below within the unique columns of players.
      if (other.step()) return Outcome::NotYours;
    }
    Use(db(), bind_).bind(1, playerId).bind(2, w.keyHash).run();
    long long legacy = 0, best = 0;
    {
      Use found(db(), legacyBest_);
      found.bind(1, playerId);
      if (found.step()) {
        legacy = found.number(0);
        best = found.number(1);
      }
    }
    if (legacy > 0) {
      // Their scores were listed already: the key counts as old enough for them, and established.
      long long since = w.now - std::max(plausible::kYoungSeconds, plausible::ageNeeded(best));
      Use(db(), backdate_).bind(1, w.keyHash).bind(2, since).run();
      // Mirrors what backdate_ did to the row. With now 10000, kYoungSeconds 3000 and an age of
      // 5000 for the best score, since is 5000: a first of 9900 becomes 5000, while a first of
      // 2000 stays. Either way first + kYoungSeconds is not after now, so the claimed entries
      // count as established.
      first = std::min(first, since);
      Use(db(), claim_).bind(1, playerId).bind(2, w.keyHash).bind(3, first + plausible::kYoungSeconds).run();
      // For a claim, the audit row's name holds the player id and its score the number of entries
      // claimed.
      record(w, "claim", playerId, legacy);
    }
    return std::nullopt;
  }

  // Runs under readMutex_.
  void checkpointNowAndThen() {
    auto now = std::chrono::steady_clock::now();
    if (now - lastCheckpoint_ < std::chrono::seconds(1)) return;
    // Set before the attempt, so one that fails also waits a second before the next.
    lastCheckpoint_ = now;
    // The result is not needed: a passive checkpoint copies what it can and a later one takes the
    // rest. With automatic checkpoints off, the log would keep growing if listings stopped calling
    // this.
    sqlite3_wal_checkpoint_v2(reader_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
  }

  // Runs on db_ inside a change, so it also sees what earlier changes of the same batch did,
  // before they are committed.
  std::size_t count(const Statement& s, const std::string& value) {
    Use use(db(), s);
    use.bind(1, value);
    return use.step() ? static_cast<std::size_t>(use.number(0)) : 0;
  }

  // Call it inside the change it describes: both share a savepoint, so neither is kept without the
  // other.
  void record(const Writer& w, const char* action, const std::string& name, long long score) {
    Use(db(), audit_)
        .bind(1, w.now)
        .bind(2, std::string(action))
        .bind(3, w.keyHash)
        .bind(4, w.address)
        .bind(5, name)
        .bind(6, score)
        .run();
    // Trimming once per 1000 records spares the other changes a delete; between trims the table
    // may exceed the limit. The counter needs no lock because only the leader gets here.
    if (++audited_ % 1000 == 0) Use(db(), trimAudit_).bind(1, static_cast<long long>(kMaxAuditRecords)).run();
  }

  std::string meta(const char* name) {
    Statement get = prepare(db_, "SELECT value FROM meta WHERE name = ?1");
    Use use(db(), get);
    use.bind(1, std::string(name));
    return use.step() ? use.text(0) : "";
  }

  // Runs `change` in the transaction of the next commit and waits for that commit. Whichever
  // writer finds no commit under way leads it for everyone waiting, so one sync serves them all.
  template <class Change>
  auto write(Change change) -> decltype(change()) {
    using Result = decltype(change());
    // Filled by the leading thread, which may not be this one, and left empty if the change
    // throws.
    std::optional<Result> result;
    // The job lives on this stack while the queue holds its address, so this function must not
    // return before done is set. A change must not call write() itself: on the leading thread it
    // would wait for its own commit forever.
    Job job;
    job.run = [&] { result.emplace(change()); };
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&job);
    // A leader may not find its own job in the batch. With 300 queued, the first batch takes 256,
    // so a writer in place 280 goes round again to wait or lead.
    while (!job.done) {
      if (leading_) {
        committed_.wait(lock);
        continue;
      }
      leading_ = true;
      std::vector<Job*> batch;
      std::size_t n = std::min(queue_.size(), kMostInOneCommit);
      batch.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
      queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
      // Others can queue during the sync and so form the next batch; leading_ keeps them off db_
      // meanwhile.
      lock.unlock();
      commit(batch);
      lock.lock();
      // Set under the lock and only after the commit. Once the lock is released a finished writer
      // may return and its Job is gone, so the batch must not be touched after that.
      for (Job* j : batch) j->done = true;
      leading_ = false;
      // Everyone has to wake: the finished writers to return, and one of the rest to lead the next
      // batch.
      committed_.notify_all();
    }
    // Tested before the result, because a change that ran well still has an error if the COMMIT
    // failed.
    if (job.error) std::rethrow_exception(job.error);
    return std::move(*result);
  }

  // One queued change. The leader uses run and error without the lock; done is guarded by
  // queueMutex_ and tells the owner that the other two are final.
  struct Job {
    std::function<void()> run;
    std::exception_ptr error;
    bool done = false;
  };

  // Each change in a savepoint of its own, so one that fails takes back only itself.
  void commit(const std::vector<Job*>& batch) {
    try {
      // IMMEDIATE takes the write lock before any change reads, so what a change checks still
      // holds when it writes. If it fails, none has run and all get the same error.
      exec(db(), "BEGIN IMMEDIATE", "begin");
    } catch (...) {
      for (Job* j : batch) j->error = std::current_exception();
      return;
    }
    for (Job* j : batch) {
      exec(db(), "SAVEPOINT change", "savepoint");
      try {
        j->run();
        exec(db(), "RELEASE change", "release");
      } catch (...) {
        j->error = std::current_exception();
        // ROLLBACK TO undoes the change but leaves the savepoint open; the RELEASE removes it so
        // that the next one does not nest inside.
        sqlite3_exec(db(), "ROLLBACK TO change; RELEASE change", nullptr, nullptr, nullptr);
      }
    }
    if (sqlite3_exec(db(), "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
      std::exception_ptr failed;
      try {
        // Called for its exception, while the connection still holds the message of the COMMIT;
        // the ROLLBACK below would replace it.
        fail(db(), "commit");
      } catch (...) {
        failed = std::current_exception();
      }
      // Closes the transaction if it is still open, since the next BEGIN would otherwise fail.
      sqlite3_exec(db(), "ROLLBACK", nullptr, nullptr, nullptr);
      // Nothing of the batch was stored, so changes that had succeeded report the failure too.
      for (Job* j : batch) j->error = failed;
    }
  }

  static Db open(const std::string& path) {
    sqlite3* raw = nullptr;
    // NOMUTEX leaves out SQLite's own locking of the connection, so callers must keep to one
    // thread at a time: leading_ does it for db_, readMutex_ for reader_.
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before the result is checked: a failed open usually still yields a handle, which
    // carries the message and must be closed.
    Db db(raw);
    if (rc != SQLITE_OK) fail(db.get(), "open");
    // Waits up to 2000 milliseconds for a lock held by another connection before reporting busy.
    sqlite3_busy_timeout(db.get(), 2000);
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
  }

  static Statement prepare(const Db& db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
      fail(db.get(), "prepare");
    }
    return Statement(raw);
  }

  // The statements are declared after the connections so they are finalized before they close.
  Db db_, reader_;
  // Prepared on db_ and used only inside a change.
  Statement upsert_, entry_, remove_, key_, addKey_, owner_, playerOfKey_, bind_, legacyBest_, claim_,
      backdate_, countOfKey_, countOfPlayer_, audit_, trimAudit_, indexStraggler_;
  // Prepared on reader_ and used only under readMutex_.
  Statement board_, held_, nextYouth_, dataVersion_, readKey_;
  // Guards reader_, its statements and lastCheckpoint_, so reads take turns with each other but
  // not with writers.
  std::mutex readMutex_;
  std::chrono::steady_clock::time_point lastCheckpoint_{};
  // Guards queue_, leading_ and the done flag of each Job; it is not held while db_ works.
  std::mutex queueMutex_;
  std::condition_variable committed_;
  std::vector<Job*> queue_;
  bool leading_ = false;
  unsigned long long audited_ = 0;
};

}  // namespace

// Throws StoreError if the file cannot be opened or its schema set up, so a returned store is
// ready for use.
std::unique_ptr<Store> openSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace board
