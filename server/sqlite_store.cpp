// The default store: one SQLite file in WAL mode. `reached` is a sequence number rather than a
// clock reading, so a clock set back cannot reorder equal scores.
#include <sqlite3.h>

#include <memory>
#include <mutex>

#include "server/store.h"

namespace board {
namespace {

constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS entries ("
    "  name TEXT PRIMARY KEY NOT NULL,"
    "  score INTEGER NOT NULL,"
    "  reached INTEGER NOT NULL);"
    // The listing reads the board's order and names from this index alone.
    "CREATE INDEX IF NOT EXISTS entries_listing ON entries(score DESC, reached ASC, name);"
    "DROP INDEX IF EXISTS entries_order;"
    "CREATE INDEX IF NOT EXISTS entries_reached ON entries(reached);";

// An unchanged score leaves the row alone, so the entry keeps its place among its equals.
constexpr const char* kUpsert =
    "INSERT INTO entries(name, score, reached)"
    " VALUES(?1, ?2, (SELECT COALESCE(MAX(reached), 0) + 1 FROM entries))"
    " ON CONFLICT(name) DO UPDATE SET score = excluded.score, reached = excluded.reached"
    " WHERE entries.score <> excluded.score";
constexpr const char* kRemove = "DELETE FROM entries WHERE name = ?1";
constexpr const char* kList = "SELECT name, score FROM entries ORDER BY score DESC, reached ASC LIMIT ?1";

struct CloseDb {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct Finalize {
  void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Db = std::unique_ptr<sqlite3, CloseDb>;
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// Leaves a statement ready for its next use whatever happens while it runs.
class Use {
 public:
  explicit Use(const Statement& s) : stmt_(s.get()) {}
  ~Use() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  Use(const Use&) = delete;
  Use& operator=(const Use&) = delete;
  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_;
};

class SqliteStore : public Store {
 public:
  explicit SqliteStore(const std::string& path) {
    db_ = open(path);
    if (sqlite3_exec(db_.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) fail(db_, "schema");
    // Listings read through a connection of their own: in WAL mode a read never holds up a write.
    reader_ = open(path);
    upsert_ = prepare(db_, kUpsert);
    remove_ = prepare(db_, kRemove);
    list_ = prepare(reader_, kList);
  }

  void upsert(const std::string& name, long long score) override {
    std::lock_guard lock(mutex_);
    Use use(upsert_);
    bindText(use, 1, name);
    sqlite3_bind_int64(use.get(), 2, score);
    if (sqlite3_step(use.get()) != SQLITE_DONE) fail(db_, "upsert");
  }

  bool remove(const std::string& name) override {
    std::lock_guard lock(mutex_);
    Use use(remove_);
    bindText(use, 1, name);
    if (sqlite3_step(use.get()) != SQLITE_DONE) fail(db_, "remove");
    return sqlite3_changes(db_.get()) > 0;
  }

  std::vector<Entry> list(std::size_t limit) override {
    std::lock_guard lock(readMutex_);
    Use use(list_);
    sqlite3_bind_int64(use.get(), 1, static_cast<sqlite3_int64>(limit));
    std::vector<Entry> out;
    for (;;) {
      int rc = sqlite3_step(use.get());
      if (rc == SQLITE_DONE) break;
      if (rc != SQLITE_ROW) fail(reader_, "list");
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(use.get(), 0));
      int size = sqlite3_column_bytes(use.get(), 0);
      out.push_back(Entry{std::string(text ? text : "", static_cast<std::size_t>(size)),
                          sqlite3_column_int64(use.get(), 1)});
    }
    return out;
  }

 private:
  [[noreturn]] static void fail(const Db& db, const char* what) {
    throw StoreError(std::string("sqlite ") + what + ": " + (db ? sqlite3_errmsg(db.get()) : "no memory"));
  }

  static Db open(const std::string& path) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) fail(db, "open");
    sqlite3_busy_timeout(db.get(), 2000);
    sqlite3_extended_result_codes(db.get(), 1);
    return db;
  }

  static Statement prepare(const Db& db, const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
      fail(db, "prepare");
    }
    return Statement(raw);
  }

  void bindText(const Use& use, int index, const std::string& text) {
    if (sqlite3_bind_text(use.get(), index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK) {
      fail(db_, "bind");
    }
  }

  // The statements are declared after the connections so they are finalized before they close.
  Db db_, reader_;
  Statement upsert_, remove_, list_;
  std::mutex mutex_, readMutex_;
};

}  // namespace

std::unique_ptr<Store> openSqliteStore(const std::string& path) {
  return std::make_unique<SqliteStore>(path);
}

}  // namespace board
