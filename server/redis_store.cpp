// The shared store for running many board servers side by side. Equal scores in a sorted set are
// ordered by member, so each member starts with the entry's arrival number (zero-padded), then
// the times it is listed from and its key stops being young, then its name; the score is stored
// negated, so ascending order is best score first, earliest arrival first. (Members from before
// keys are "arrival:name": listed, established, nobody's.) Hashes map names to members and keys,
// player ids to keys and back, keys to their first time and address; sets hold the names of each
// key and each player id. Every change runs as one Lua script, which Redis executes atomically,
// so servers never race; every change moves a version counter.
#include <hiredis/hiredis.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string_view>

#include "platform/services/leaderboard_rules.h"
#include "server/plausibility.h"
#include "server/store.h"

namespace board {
namespace {

// One hash tag for all keys keeps the scripts valid on a Redis cluster too.
#define BOARD_TAG "{ovrelund:board}"
constexpr const char* kEntriesKey = BOARD_TAG ":entries";
constexpr const char* kNamesKey = BOARD_TAG ":names";
constexpr const char* kSequenceKey = BOARD_TAG ":sequence";
constexpr const char* kVersionKey = BOARD_TAG ":version";
constexpr const char* kLifeKey = BOARD_TAG ":life";            // made at start: gone when Redis lost its data
constexpr const char* kPlayersKey = BOARD_TAG ":players";      // player id -> key hash
constexpr const char* kKeyPlayerKey = BOARD_TAG ":keyplayer";  // key hash -> player id
constexpr const char* kKeysKey = BOARD_TAG ":keys";            // key hash -> "first-time address"
constexpr const char* kBannedKey = BOARD_TAG ":banned";        // key hash -> time of the ban
constexpr const char* kEntryKeyKey = BOARD_TAG ":entrykey";    // name -> key hash
constexpr const char* kAuditKey = BOARD_TAG ":audit";
constexpr const char* kSecretKey = BOARD_TAG ":secret";
constexpr const char* kSchemaKey = BOARD_TAG ":schema";
const std::string kKeyNamesPrefix = BOARD_TAG ":keynames:";
const std::string kPlayerNamesPrefix = BOARD_TAG ":playernames:";
#undef BOARD_TAG

// The keys every change script is given, in this order.
// 1 entries, 2 names, 3 sequence, 4 version, 5 players, 6 keyplayer, 7 keys, 8 banned, 9 entrykey,
// 10 audit, 11 the key's names, 12 the player id's names.
// ARGV: 1 key hash, 2 player id, 3 now, 4 address, 5 young seconds, 6 most entries, 7 most audit
// records, 8-10 the plausibility bound (square, linear, head start), then the script's own.
constexpr const char* kAdmit = R"lua(
local key, pid, now, address = ARGV[1], ARGV[2], tonumber(ARGV[3]), ARGV[4]
local young = tonumber(ARGV[5])
local function audit(action, name, score)
  redis.call('LPUSH', KEYS[10], now .. ' ' .. action .. ' ' .. key .. ' ' .. address .. ' ' .. name .. ' ' .. score)
  redis.call('LTRIM', KEYS[10], 0, tonumber(ARGV[7]) - 1)
end
local function ageNeeded(score)
  local a, b, h = tonumber(ARGV[8]), tonumber(ARGV[9]), tonumber(ARGV[10])
  local d = (-b + math.sqrt(b * b + 4 * a * score)) / (2 * a)
  -- A second more than the server's own reckoning, against rounding.
  local t = math.ceil(d - h) + 1
  if t < 0 then return 0 end
  return t
end
-- The key's first time, or an error reply; binds an unclaimed player id (and what is stored
-- under it from before keys) to the key.
local function admit()
  if redis.call('HEXISTS', KEYS[8], key) == 1 then return nil, 'banned' end
  local info = redis.call('HGET', KEYS[7], key)
  if not info then return nil, 'unknown' end
  local first = tonumber(string.match(info, '^(%-?%d+)'))
  local owner = redis.call('HGET', KEYS[5], pid)
  if owner then
    if owner ~= key then return nil, 'notyours' end
    return first
  end
  if redis.call('HEXISTS', KEYS[6], key) == 1 then return nil, 'notyours' end
  redis.call('HSET', KEYS[5], pid, key)
  redis.call('HSET', KEYS[6], key, pid)
  local best, legacy = -1, {}
  for _, n in ipairs(redis.call('SMEMBERS', KEYS[12])) do
    if not redis.call('HGET', KEYS[9], n) then
      local m = redis.call('HGET', KEYS[2], n)
      if m then
        local s = -tonumber(redis.call('ZSCORE', KEYS[1], m))
        if s > best then best = s end
        table.insert(legacy, n)
      end
    end
  end
  if #legacy > 0 then
    local since = now - math.max(young, ageNeeded(best))
    if since < first then
      first = since
      redis.call('HSET', KEYS[7], key, first .. ' ' .. string.match(info, '^%-?%d+ (.*)$'))
    end
    for _, n in ipairs(legacy) do
      redis.call('HSET', KEYS[9], n, key)
      redis.call('SADD', KEYS[11], n)
    end
    audit('claim', pid, #legacy)
  end
  return first
end
-- An entry out of the listing and out of every index of it (its key's and its player id's names).
local function unlist(name, member)
  redis.call('ZREM', KEYS[1], member)
  redis.call('HDEL', KEYS[2], name)
  redis.call('HDEL', KEYS[9], name)
  redis.call('SREM', KEYS[11], name)
  redis.call('SREM', KEYS[12], name)
  redis.call('INCR', KEYS[4])
end
-- When the listing may show a member: its visible time (0 for members from before keys).
local function visibleFrom(member)
  local v = string.match(member, '^%d+:(%d+):%d+:')
  if v then return tonumber(v) end
  return 0
end
)lua";

// An entry stored by a server from before keys after this store was first opened by a newer one
// is indexed under its player id here, so that the claim finds it.
#define BOARD_INDEX_STRAGGLER                                                                             \
  "if redis.call('HEXISTS', KEYS[2], ARGV[11]) == 1 and not redis.call('HGET', KEYS[9], ARGV[11]) then\n" \
  "  redis.call('SADD', KEYS[12], ARGV[11])\n"                                                            \
  "end\n"

// ARGV 11 name, 12 stored (negated) score, 13 score, 14 how old the key must be for it.
constexpr const char* kAddBody = BOARD_INDEX_STRAGGLER R"lua(
local first, refused = admit()
if not first then return {refused, 0} end
local name, stored = ARGV[11], ARGV[12]
local member = redis.call('HGET', KEYS[2], name)
if member then
  if redis.call('HGET', KEYS[9], name) ~= key then return {'notyours', 0} end
  local current = redis.call('ZSCORE', KEYS[1], member)
  if current and tonumber(current) == tonumber(stored) then
    return {'done', visibleFrom(member) > now and 1 or 0}
  end
  redis.call('ZREM', KEYS[1], member)
elseif redis.call('SCARD', KEYS[11]) >= tonumber(ARGV[6]) or redis.call('SCARD', KEYS[12]) >= tonumber(ARGV[6]) then
  return {'toomany', 0}
end
local visible = first + tonumber(ARGV[14])
local fresh = string.format('%020d', redis.call('INCR', KEYS[3])) .. ':' .. visible .. ':' .. (first + young) .. ':' .. name
redis.call('ZADD', KEYS[1], stored, fresh)
redis.call('HSET', KEYS[2], name, fresh)
redis.call('HSET', KEYS[9], name, key)
redis.call('SADD', KEYS[11], name)
redis.call('SADD', KEYS[12], name)
redis.call('INCR', KEYS[4])
audit('add', name, ARGV[13])
return {'done', visible > now and 1 or 0}
)lua";

// ARGV 11 name.
constexpr const char* kRemoveBody = BOARD_INDEX_STRAGGLER R"lua(
local first, refused = admit()
if not first then return {refused, 0} end
local name = ARGV[11]
local member = redis.call('HGET', KEYS[2], name)
if not member then return {'done', 0} end
if redis.call('HGET', KEYS[9], name) ~= key then return {'notyours', 0} end
unlist(name, member)
audit('delete', name, 0)
return {'done', 1}
)lua";

constexpr const char* kRegisterBody = R"lua(
if redis.call('HEXISTS', KEYS[8], key) == 1 then return 'banned' end
if redis.call('HEXISTS', KEYS[7], key) == 1 then return 'known' end
redis.call('HSET', KEYS[7], key, now .. ' ' .. address)
audit('register', '', 0)
return 'new'
)lua";

// The operator removing one entry, whoever owns it. ARGV 11 name.
constexpr const char* kDropBody = R"lua(
local name = ARGV[11]
local member = redis.call('HGET', KEYS[2], name)
if not member then return 0 end
unlist(name, member)
audit('remove', name, 0)
return 1
)lua";

// ARGV 11: 1 to ban (and remove the key's entries), 0 to lift the ban.
constexpr const char* kBanBody = R"lua(
if ARGV[11] == '1' then
  redis.call('HSET', KEYS[8], key, now)
  local removed = 0
  for _, name in ipairs(redis.call('SMEMBERS', KEYS[11])) do
    local member = redis.call('HGET', KEYS[2], name)
    if member then
      redis.call('ZREM', KEYS[1], member)
      redis.call('HDEL', KEYS[2], name)
      removed = removed + 1
    end
    redis.call('HDEL', KEYS[9], name)
    redis.call('SREM', KEYS[12], name)
  end
  redis.call('DEL', KEYS[11])
  redis.call('INCR', KEYS[4])
  audit('ban', '', removed)
  return removed
end
local lifted = redis.call('HDEL', KEYS[8], key)
if lifted == 1 then audit('unban', '', 0) end
return lifted
)lua";

struct FreeContext {
  void operator()(redisContext* c) const { redisFree(c); }
};
struct FreeReply {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Context = std::unique_ptr<redisContext, FreeContext>;
using Reply = std::unique_ptr<redisReply, FreeReply>;

std::string text(const redisReply* r) {
  return r && (r->type == REDIS_REPLY_STRING || r->type == REDIS_REPLY_STATUS) ? std::string(r->str, r->len)
                                                                               : "";
}

Outcome outcomeOf(const std::string& word, bool held) {
  if (word == "done") return held ? Outcome::Held : Outcome::Done;
  if (word == "notyours") return Outcome::NotYours;
  if (word == "toomany") return Outcome::TooMany;
  if (word == "unknown") return Outcome::UnknownKey;
  if (word == "banned") return Outcome::Banned;
  throw StoreError("redis: unexpected answer " + word);
}

// A member of the entries set: arrival, listed from, established from, name.
struct Member {
  unsigned long long reached = 0;
  long long visible = 0, established = 0;
  std::string name;
};

Member parseMember(std::string_view m) {
  Member out;
  auto colon = m.find(':');
  if (colon == std::string_view::npos) throw StoreError("redis: unexpected member");
  out.reached = std::strtoull(std::string(m.substr(0, colon)).c_str(), nullptr, 10);
  std::string_view rest = m.substr(colon + 1);
  auto second = rest.find(':');
  if (second == std::string_view::npos) {
    out.name = std::string(rest);
    return out;
  }
  auto third = rest.find(':', second + 1);
  if (third == std::string_view::npos) throw StoreError("redis: unexpected member");
  out.visible = std::strtoll(std::string(rest.substr(0, second)).c_str(), nullptr, 10);
  out.established =
      std::strtoll(std::string(rest.substr(second + 1, third - second - 1)).c_str(), nullptr, 10);
  out.name = std::string(rest.substr(third + 1));
  return out;
}

long long parseScore(const std::string& text) {
  errno = 0;
  char* end = nullptr;
  double value = std::strtod(text.c_str(), &end);
  if (errno != 0 || *end != '\0' || !std::isfinite(value) || value != std::floor(value)) {
    throw StoreError("redis: unexpected score");
  }
  return static_cast<long long>(-value);
}

std::string randomHex(std::size_t bytes) {
  std::string raw(bytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1)
    throw StoreError("no random bytes");
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (unsigned char b : raw) {
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

// Lines "name:value" of an INFO answer.
std::map<std::string, std::string> infoFields(const std::string& info) {
  std::map<std::string, std::string> out;
  std::istringstream lines(info);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto colon = line.find(':');
    if (colon != std::string::npos) out[line.substr(0, colon)] = line.substr(colon + 1);
  }
  return out;
}

class RedisStore : public Store {
 public:
  RedisStore(std::string host, int port, std::string password, bool mayLoseWrites)
      : host_(std::move(host)), port_(port), password_(std::move(password)) {
    // Fail at start-up, not at the first request, when Redis is not there or would lose writes.
    if (!mayLoseWrites) checkPersistence();
    command({"SET", kLifeKey, randomHex(8), "NX"});
    migrate();
  }

  KeyState keyState(const std::string& keyHash) override {
    Reply r = command({"EVAL",
                       "if redis.call('HEXISTS', KEYS[2], ARGV[1]) == 1 then return 2 end"
                       " return redis.call('HEXISTS', KEYS[1], ARGV[1])",
                       "2", kKeysKey, kBannedKey, keyHash});
    if (r->type != REDIS_REPLY_INTEGER) throw StoreError("redis: unexpected answer");
    return r->integer == 2 ? KeyState::Banned : r->integer == 1 ? KeyState::Known : KeyState::New;
  }

  KeyState registerKey(const Writer& w) override {
    std::string word = text(change(kRegisterBody, w, "", {}).get());
    if (word == "new") return KeyState::New;
    if (word == "known") return KeyState::Known;
    if (word == "banned") return KeyState::Banned;
    throw StoreError("redis: unexpected answer " + word);
  }

  Outcome add(const Writer& w, const std::string& name, const std::string& playerId,
              long long score) override {
    // Negated so that ascending order is best first; 0 stays "0".
    std::string stored = score == 0 ? std::string("0") : std::string("-").append(std::to_string(score));
    Reply r = change(kAddBody, w, playerId,
                     {name, stored, std::to_string(score), std::to_string(plausible::ageNeeded(score))});
    return pair(r.get()).first;
  }

  Removal remove(const Writer& w, const std::string& name, const std::string& playerId) override {
    Reply r = change(kRemoveBody, w, playerId, {name});
    auto [outcome, removed] = pair(r.get());
    return Removal{outcome == Outcome::Held ? Outcome::Done : outcome, removed};
  }

  Candidates list(std::size_t limit, long long now) override {
    Candidates c;
    Reply r = command({"ZRANGE", kEntriesKey, "0", "-1", "WITHSCORES"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements % 2 != 0) throw StoreError("redis: unexpected listing");
    for (std::size_t i = 0; i + 1 < r->elements; i += 2) {
      const redisReply* member = r->element[i];
      const redisReply* score = r->element[i + 1];
      if (member->type != REDIS_REPLY_STRING || score->type != REDIS_REPLY_STRING) {
        throw StoreError("redis: unexpected listing entry");
      }
      Member m = parseMember(std::string_view(member->str, member->len));
      if (m.visible > now) {
        ++c.held;
        noteChange(c, m.visible);
        continue;
      }
      if (m.established > now) noteChange(c, m.established);
      auto& into = m.established > now ? c.young : c.established;
      if (into.size() < limit) {
        into.push_back(Ranked{std::move(m.name), parseScore(std::string(score->str, score->len)), m.reached});
      }
    }
    return c;
  }

  std::string version() override {
    Reply r = command({"MGET", kVersionKey, kLifeKey});
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2) throw StoreError("redis: unexpected version");
    return text(r->element[0]) + ":" + text(r->element[1]);
  }

  void ping() override { command({"PING"}); }

  std::string secret() override {
    command({"SET", kSecretKey, randomHex(32), "NX"});
    std::string s = text(command({"GET", kSecretKey}).get());
    if (s.empty()) throw StoreError("redis: no secret");
    return s;
  }

  std::vector<EntryRecord> entries(long long now) override {
    auto owners = hash(kEntryKeyKey);
    auto keyInfo = hash(kKeysKey);
    std::vector<EntryRecord> out;
    Reply r = command({"ZRANGE", kEntriesKey, "0", "-1", "WITHSCORES"});
    for (std::size_t i = 0; r->type == REDIS_REPLY_ARRAY && i + 1 < r->elements; i += 2) {
      Member m = parseMember(std::string_view(r->element[i]->str, r->element[i]->len));
      EntryRecord e;
      e.score = parseScore(text(r->element[i + 1]));
      e.listed = m.visible <= now;
      e.keyHash = owners.count(m.name) ? owners[m.name] : "";
      if (auto k = keyInfo.find(e.keyHash); k != keyInfo.end()) splitKeyInfo(k->second, e.since, e.address);
      e.name = std::move(m.name);
      out.push_back(std::move(e));
    }
    return out;
  }

  std::vector<KeyRecord> keys() override {
    auto banned = hash(kBannedKey);
    std::vector<KeyRecord> out;
    for (auto& [k, info] : hash(kKeysKey)) {
      KeyRecord record;
      record.hash = k;
      splitKeyInfo(info, record.since, record.address);
      record.banned = banned.count(k) > 0;
      out.push_back(std::move(record));
    }
    auto registered = hash(kKeysKey);
    for (auto& [k, when] : banned) {
      if (!registered.count(k)) out.push_back(KeyRecord{k, "", std::atoll(when.c_str()), true});
    }
    return out;
  }

  std::size_t removeEntries(const std::vector<std::string>& names, const Writer& by) override {
    std::size_t n = 0;
    for (const auto& name : names) {
      Writer owner = by;
      owner.keyHash = text(command({"HGET", kEntryKeyKey, name}).get());
      std::string playerId(leaderboard::rules::playerIdOf(name));
      Reply r = change(kDropBody, owner, playerId, {name});
      if (r->type == REDIS_REPLY_INTEGER && r->integer == 1) ++n;
    }
    return n;
  }

  std::size_t ban(const std::string& keyHash, const Writer& by) override {
    Writer w{keyHash, by.address, by.now};
    std::string playerId = text(command({"HGET", kKeyPlayerKey, keyHash}).get());
    Reply r = change(kBanBody, w, playerId, {"1"});
    return r->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(r->integer) : 0;
  }

  bool unban(const std::string& keyHash, const Writer& by) override {
    Writer w{keyHash, by.address, by.now};
    Reply r = change(kBanBody, w, "", {"0"});
    return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
  }

  std::vector<AuditRecord> audit(std::size_t limit) override {
    std::vector<AuditRecord> out;
    if (limit == 0) return out;
    Reply r = command({"LRANGE", kAuditKey, "0", std::to_string(limit - 1)});
    for (std::size_t i = 0; r->type == REDIS_REPLY_ARRAY && i < r->elements; ++i) {
      std::istringstream line(text(r->element[i]));
      AuditRecord a;
      line >> a.time >> a.action >> a.keyHash >> a.address;
      std::string rest;
      std::getline(line, rest);
      // The name may be empty: what follows the address is " NAME SCORE".
      auto space = rest.rfind(' ');
      if (space != std::string::npos) {
        a.score = std::atoll(rest.c_str() + space + 1);
        rest.resize(space);
      }
      if (!rest.empty() && rest.front() == ' ') rest.erase(0, 1);
      a.name = rest;
      out.push_back(std::move(a));
    }
    return out;
  }

 private:
  static void noteChange(Candidates& c, long long at) {
    if (c.nextChange == 0 || at < c.nextChange) c.nextChange = at;
  }

  static void splitKeyInfo(const std::string& info, long long& since, std::string& address) {
    auto space = info.find(' ');
    since = std::atoll(info.c_str());
    address = space == std::string::npos ? "" : info.substr(space + 1);
  }

  // Acknowledged writes survive a restart only with the append-only file synced at least once a
  // second; Debian's default keeps them in memory alone.
  void checkPersistence() {
    auto info = infoFields(text(command({"INFO", "persistence"}).get()));
    if (info["aof_enabled"] != "1") {
      throw StoreError(
          "redis keeps acknowledged writes in memory only (appendonly no): start it with --appendonly yes"
          " --appendfsync everysec, or accept losing them with --redis-may-lose-writes");
    }
    std::string fsync;
    try {
      Reply r = command({"CONFIG", "GET", "appendfsync"});
      if (r->type == REDIS_REPLY_ARRAY && r->elements == 2) fsync = text(r->element[1]);
    } catch (const StoreError&) {
      // CONFIG may be renamed away on a managed Redis; then the sync policy cannot be seen.
    }
    if (fsync != "everysec" && fsync != "always") {
      throw StoreError(
          "redis syncs its append-only file " +
          (fsync.empty() ? std::string("in a way that cannot be read") : "'" + fsync + "'") +
          ": set appendfsync everysec or always, or accept losing writes with --redis-may-lose-writes");
    }
  }

  // Boards from before keys: each name of the game's form joins the set of its player id, so
  // that the first keyed write under that id can claim it.
  void migrate() {
    if (text(command({"GET", kSchemaKey}).get()) == "2") return;
    for (auto& [name, member] : hash(kNamesKey)) {
      auto id = leaderboard::rules::playerIdOf(name);
      if (!id.empty()) command({"SADD", kPlayerNamesPrefix + std::string(id), name});
    }
    command({"SET", kSchemaKey, "2"});
  }

  std::map<std::string, std::string> hash(const char* key) {
    Reply r = command({"HGETALL", key});
    std::map<std::string, std::string> out;
    for (std::size_t i = 0; r->type == REDIS_REPLY_ARRAY && i + 1 < r->elements; i += 2)
      out[text(r->element[i])] = text(r->element[i + 1]);
    return out;
  }

  static std::pair<Outcome, bool> pair(const redisReply* r) {
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 2 || r->element[1]->type != REDIS_REPLY_INTEGER) {
      throw StoreError("redis: unexpected answer");
    }
    bool flag = r->element[1]->integer == 1;
    return {outcomeOf(text(r->element[0]), flag), flag};
  }

  // Runs one change script with the keys and arguments every script shares.
  Reply change(const char* body, const Writer& w, const std::string& playerId,
               std::initializer_list<std::string> own) {
    std::string script = std::string(kAdmit) + body;
    std::string keyNames = kKeyNamesPrefix + w.keyHash;
    std::string playerNames = kPlayerNamesPrefix + playerId;
    std::vector<std::string> args = {
        "EVAL", script, "12", kEntriesKey, kNamesKey, kSequenceKey, kVersionKey, kPlayersKey, kKeyPlayerKey,
        kKeysKey, kBannedKey, kEntryKeyKey, kAuditKey, keyNames, playerNames,
        // ARGV
        w.keyHash.empty() ? "-" : w.keyHash, playerId, std::to_string(w.now),
        w.address.empty() ? "-" : w.address, std::to_string(plausible::kYoungSeconds),
        std::to_string(kMaxEntriesPerKey), std::to_string(kMaxAuditRecords)};
    for (auto& c : plausible::coefficients()) args.push_back(c);
    args.insert(args.end(), own.begin(), own.end());
    std::vector<std::string_view> views(args.begin(), args.end());
    try {
      return command(views);
    } catch (const StoreError& e) {
      if (std::string_view(e.what()).find("NOSCRIPT") == std::string_view::npos) throw;
    }
    args[0] = "EVAL";
    args[1] = script;
    views.assign(args.begin(), args.end());
    return command(views);
  }

  static std::string scriptHash(const std::string& script) {
    unsigned char digest[SHA_DIGEST_LENGTH];
    SHA1(reinterpret_cast<const unsigned char*>(script.data()), script.size(), digest);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : digest) {
      out += kHex[b >> 4];
      out += kHex[b & 15];
    }
    return out;
  }

  Context connect() const {
    timeval timeout{2, 0};
    Context c(redisConnectWithTimeout(host_.c_str(), port_, timeout));
    if (!c) throw StoreError("redis: no memory");
    if (c->err) throw StoreError(std::string("redis connect: ") + c->errstr);
    redisSetTimeout(c.get(), timeout);
    if (!password_.empty()) {
      const char* argv[] = {"AUTH", password_.c_str()};
      std::size_t lens[] = {4, password_.size()};
      Reply r(static_cast<redisReply*>(redisCommandArgv(c.get(), 2, argv, lens)));
      if (!r || r->type == REDIS_REPLY_ERROR) throw StoreError("redis: authentication refused");
    }
    return c;
  }

  Context acquire() {
    {
      std::lock_guard lock(mutex_);
      if (!idle_.empty()) {
        Context c = std::move(idle_.back());
        idle_.pop_back();
        return c;
      }
    }
    return connect();
  }

  void release(Context c) {
    std::lock_guard lock(mutex_);
    idle_.push_back(std::move(c));
  }

  Reply command(std::initializer_list<std::string_view> args) {
    return command(std::vector<std::string_view>(args));
  }

  // Every value goes as its own argument, never spliced into a command text.
  Reply command(const std::vector<std::string_view>& args) {
    std::vector<const char*> argv;
    std::vector<std::size_t> lens;
    for (auto a : args) {
      argv.push_back(a.data());
      lens.push_back(a.size());
    }
    Context c = acquire();
    Reply r(static_cast<redisReply*>(
        redisCommandArgv(c.get(), static_cast<int>(argv.size()), argv.data(), lens.data())));
    // A broken connection is dropped; the next request makes a fresh one.
    if (!r) throw StoreError(std::string("redis: ") + (c->err ? c->errstr : "no reply"));
    release(std::move(c));
    if (r->type == REDIS_REPLY_ERROR) throw StoreError(std::string("redis: ") + std::string(r->str, r->len));
    return r;
  }

  std::string host_;
  int port_;
  std::string password_;
  std::mutex mutex_;
  std::vector<Context> idle_;
};

}  // namespace

std::unique_ptr<Store> openRedisStore(const std::string& host, int port, const std::string& password,
                                      bool mayLoseWrites) {
  return std::make_unique<RedisStore>(host, port, password, mayLoseWrites);
}

}  // namespace board
