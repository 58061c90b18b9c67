/*
 * Runs one operator command against the store and prints tab-separated tables or a count to
 * standard output. runAdmin reads the options that stand before the command, opens the store and
 * passes the remaining words to list, keys, removeWhere or audit, or calls the store directly.
 * Every change carries the writer made by operatorWriter. The exit code is 0 when the command ran,
 * 1 when an exception came up, and 2 when the arguments were refused.
 */
#include "server/admin.h"

#include <arpa/inet.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <map>

#include "server/store.h"

namespace board {
namespace {

constexpr const char* kUsage =
    "usage: ovrelund-board admin --db sqlite:PATH|redis://HOST:PORT [--redis-may-lose-writes] COMMAND\n"
    "  list [--key HASH] [--from RANGE] [--held]  entries with their key's hash, first address and time\n"
    "  keys                                      keys with their first address and time, and bans\n"
    "  remove NAME...                            remove these entries\n"
    "  remove-key HASH                           remove every entry of a key\n"
    "  remove-from RANGE                         remove every entry whose key first came from RANGE\n"
    "  ban HASH                                  refuse the key's writes and remove its entries\n"
    "  unban HASH                                lift a ban\n"
    "  audit [N]                                 the newest N records of the audit log (50)\n"
    "RANGE: an address or a prefix, e.g. 203.0.113.0/24 or 2001:db8::/48\n";

long long nowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Times print in UTC, so 1700000000 becomes 2023-11-14T22:13:20Z. Zero and negative values print
// as a dash.
std::string stamp(long long seconds) {
  if (seconds <= 0) return "-";
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  gmtime_r(&t, &tm);
  char out[32];
  std::strftime(out, sizeof out, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return out;
}

// The result may point into `s`, so it is good only while that string lives; pass members or named
// strings, not a temporary that is gone before the print.
const char* orDash(const std::string& s) {
  return s.empty() ? "-" : s.c_str();
}

Writer operatorWriter() {
  return Writer{"", "operator", nowSeconds()};
}

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

// Filters narrow each other: an entry is printed only if it passes all that were given. A repeated
// option keeps its last value, and --key or --from as the last word has no value and ends in the
// usage text.
int list(Store& store, const std::vector<std::string>& args) {
  std::string key, from;
  bool heldOnly = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--key" && i + 1 < args.size()) {
      key = args[++i];
    } else if (args[i] == "--from" && i + 1 < args.size()) {
      from = args[++i];
    } else if (args[i] == "--held") {
      heldOnly = true;
    } else {
      return usage();
    }
  }
  std::printf("score\tlisted\tname\tkey\tfirst address\tfirst time\n");
  for (const auto& e : store.entries(nowSeconds())) {
    if (!key.empty() && e.keyHash != key) continue;
    // An entry without a readable address matches no range, so --from leaves it out.
    if (!from.empty() && !inAddressRange(e.address, from)) continue;
    if (heldOnly && e.listed) continue;
    std::printf("%lld\t%s\t%s\t%s\t%s\t%s\n", e.score, e.listed ? "yes" : "held", e.name.c_str(),
                orDash(e.keyHash), orDash(e.address), stamp(e.since).c_str());
  }
  return 0;
}

// Counts the entries per key hash first, then walks the keys. Held entries count too, since
// `listed` is not looked at.
int keys(Store& store) {
  std::map<std::string, std::size_t> entries;
  for (const auto& e : store.entries(nowSeconds())) ++entries[e.keyHash];
  std::printf("key\tfirst address\tfirst time\tentries\tbanned\n");
  for (const auto& k : store.keys()) {
    std::printf("%s\t%s\t%s\t%zu\t%s\n", k.hash.c_str(), orDash(k.address), stamp(k.since).c_str(),
                entries[k.hash], k.banned ? "yes" : "no");
  }
  return 0;
}

// Callers fill in either `key` or `range` and leave the other empty. The emptiness tests matter:
// without them an empty `key` would match every entry that has no key hash. Names are collected
// first and removed in one call.
int removeWhere(Store& store, const std::string& key, const std::string& range) {
  std::vector<std::string> names;
  for (const auto& e : store.entries(nowSeconds())) {
    if ((!key.empty() && e.keyHash == key) || (!range.empty() && inAddressRange(e.address, range)))
      names.push_back(e.name);
  }
  std::size_t n = store.removeEntries(names, operatorWriter());
  std::printf("removed %zu entries\n", n);
  return 0;
}

int audit(Store& store, const std::vector<std::string>& args) {
  std::size_t limit = 50;
  if (!args.empty()) {
    char* end = nullptr;
    long n = std::strtol(args[0].c_str(), &end, 10);
    // "12x" stops at the x and is refused; an empty word parses as 0 and fails the lower bound.
    if (*end != '\0' || n < 1 || n > static_cast<long>(kMaxAuditRecords)) return usage();
    limit = static_cast<std::size_t>(n);
  }
  std::printf("time\taction\tkey\taddress\tname\tscore\n");
  for (const auto& a : store.audit(limit)) {
    std::printf("%s\t%s\t%s\t%s\t%s\t%lld\n", stamp(a.time).c_str(), a.action.c_str(), orDash(a.keyHash),
                orDash(a.address), orDash(a.name), a.score);
  }
  return 0;
}

// Only lower-case hex digits pass; a hash typed in upper case makes the command fall through to
// the usage text.
bool isHash(const std::string& s) {
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

bool inAddressRange(const std::string& address, const std::string& range) {
  auto slash = range.find('/');
  std::string base = range.substr(0, slash);
  unsigned char a[16] = {}, b[16] = {};
  int family = base.find(':') == std::string::npos ? AF_INET : AF_INET6;
  std::size_t size = family == AF_INET ? 4 : 16;
  if (inet_pton(family, base.c_str(), b) != 1 || inet_pton(family, address.c_str(), a) != 1) return false;
  long bits = static_cast<long>(size * 8);
  if (slash != std::string::npos) {
    char* end = nullptr;
    bits = std::strtol(range.c_str() + slash + 1, &end, 10);
    // The second test catches a slash with no digits after it, where strtol stops at its starting
    // point.
    if (*end != '\0' || end == range.c_str() + slash + 1 || bits < 0 || bits > static_cast<long>(size * 8))
      return false;
  }
  for (long i = 0; i < bits; ++i) {
    // Bits count from the top of each byte: bit 9 is in byte 1 under mask 0x40.
    unsigned char mask = static_cast<unsigned char>(0x80 >> (i % 8));
    if ((a[i / 8] & mask) != (b[i / 8] & mask)) return false;
  }
  return true;
}

int runAdmin(const std::vector<std::string>& all) {
  std::string db;
  StoreOptions storeOptions;
  std::size_t i = 0;
  for (; i < all.size(); ++i) {
    if (all[i] == "--db" && i + 1 < all.size()) {
      db = all[++i];
    } else if (all[i] == "--redis-may-lose-writes") {
      storeOptions.redisMayLoseWrites = true;
    } else {
      break;
    }
  }
  // A --db without a value ends the loop as if it were the command, and is refused here because
  // `db` is still empty.
  if (db.empty() || i >= all.size()) return usage();
  std::string command = all[i];
  std::vector<std::string> args(all.begin() + static_cast<std::ptrdiff_t>(i) + 1, all.end());
  try {
    auto store = openStore(db, storeOptions);
    if (command == "list") return list(*store, args);
    if (command == "keys" && args.empty()) return keys(*store);
    if (command == "remove" && !args.empty()) {
      std::printf("removed %zu entries\n", store->removeEntries(args, operatorWriter()));
      return 0;
    }
    if (command == "remove-key" && args.size() == 1 && isHash(args[0]))
      return removeWhere(*store, args[0], "");
    if (command == "remove-from" && args.size() == 1) {
      if (!inAddressRange(args[0].substr(0, args[0].find('/')), args[0])) {
        std::fprintf(stderr, "ovrelund-board admin: %s is not an address range\n", args[0].c_str());
        return 2;
      }
      return removeWhere(*store, "", args[0]);
    }
    if (command == "ban" && args.size() == 1 && isHash(args[0])) {
      std::printf("banned; removed %zu entries\n", store->ban(args[0], operatorWriter()));
      return 0;
    }
    if (command == "unban" && args.size() == 1 && isHash(args[0])) {
      std::printf(store->unban(args[0], operatorWriter()) ? "ban lifted\n" : "that key was not banned\n");
      return 0;
    }
    if (command == "audit" && args.size() <= 1) return audit(*store, args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "ovrelund-board admin: %s\n", e.what());
    return 1;
  }
  // Unknown commands and wrong argument counts end up here, after the store has been opened.
  return usage();
}

}  // namespace board
