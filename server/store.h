#pragma once
// Where the board keeps its entries. Every store follows the same rules: one entry per name,
// listed best score first, and among equal scores the entry that reached its score first
// stands higher (re-sending an unchanged score keeps that place).
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace board {

struct Entry {
  std::string name;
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
  // Names and scores have been checked by the caller.
  virtual void upsert(const std::string& name, long long score) = 0;
  // True when there was such an entry.
  virtual bool remove(const std::string& name) = 0;
  // At most `limit` entries, best first.
  virtual std::vector<Entry> list(std::size_t limit) = 0;
};

std::unique_ptr<Store> openSqliteStore(const std::string& path);
std::unique_ptr<Store> openRedisStore(const std::string& host, int port, const std::string& password);

// "sqlite:PATH" or "redis://HOST:PORT". Throws StoreError for anything else.
std::unique_ptr<Store> openStore(const std::string& spec);

}  // namespace board
