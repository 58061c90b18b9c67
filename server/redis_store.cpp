// The shared store for running many board servers side by side: one Redis sorted set. Equal
// scores in a sorted set are ordered by member, so each member is the entry's arrival number
// (zero-padded) and its name, and the score is stored negated: ascending order is then best
// score first, earliest arrival first. A hash maps each name to its current member. Both
// changes run as Lua scripts, which Redis executes atomically, so servers never race.
#include <hiredis/hiredis.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>

#include "server/store.h"

namespace board {
namespace {

// One hash tag for all keys keeps the scripts valid on a Redis cluster too.
constexpr const char* kEntriesKey = "{ovrelund:board}:entries";
constexpr const char* kNamesKey = "{ovrelund:board}:names";
constexpr const char* kSequenceKey = "{ovrelund:board}:sequence";

constexpr const char* kUpsertScript = R"lua(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if old then
  local current = redis.call('ZSCORE', KEYS[1], old)
  if current and tonumber(current) == tonumber(ARGV[2]) then return 0 end
  redis.call('ZREM', KEYS[1], old)
end
local member = string.format('%020d', redis.call('INCR', KEYS[3])) .. ':' .. ARGV[1]
redis.call('ZADD', KEYS[1], ARGV[2], member)
redis.call('HSET', KEYS[2], ARGV[1], member)
return 1
)lua";

constexpr const char* kRemoveScript = R"lua(
local old = redis.call('HGET', KEYS[2], ARGV[1])
if not old then return 0 end
redis.call('ZREM', KEYS[1], old)
redis.call('HDEL', KEYS[2], ARGV[1])
return 1
)lua";

struct FreeContext {
  void operator()(redisContext* c) const { redisFree(c); }
};
struct FreeReply {
  void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Context = std::unique_ptr<redisContext, FreeContext>;
using Reply = std::unique_ptr<redisReply, FreeReply>;

class RedisStore : public Store {
 public:
  RedisStore(std::string host, int port, std::string password)
      : host_(std::move(host)), port_(port), password_(std::move(password)) {
    // Fail at start-up, not at the first request, when Redis is not there.
    release(acquire());
  }

  void upsert(const std::string& name, long long score) override {
    // Negated so that ascending order is best first; 0 stays "0".
    std::string stored = score == 0 ? std::string("0") : std::string("-").append(std::to_string(score));
    command({"EVAL", kUpsertScript, "3", kEntriesKey, kNamesKey, kSequenceKey, name, stored});
  }

  bool remove(const std::string& name) override {
    Reply r = command({"EVAL", kRemoveScript, "2", kEntriesKey, kNamesKey, name});
    return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
  }

  std::vector<Entry> list(std::size_t limit) override {
    std::vector<Entry> out;
    if (limit == 0) return out;
    Reply r = command({"ZRANGE", kEntriesKey, "0", std::to_string(limit - 1), "WITHSCORES"});
    if (r->type != REDIS_REPLY_ARRAY || r->elements % 2 != 0) throw StoreError("redis: unexpected listing");
    out.reserve(r->elements / 2);
    for (std::size_t i = 0; i + 1 < r->elements; i += 2) {
      const redisReply* member = r->element[i];
      const redisReply* score = r->element[i + 1];
      if (member->type != REDIS_REPLY_STRING || score->type != REDIS_REPLY_STRING) {
        throw StoreError("redis: unexpected listing entry");
      }
      std::string_view m(member->str, member->len);
      auto colon = m.find(':');
      if (colon == std::string_view::npos) throw StoreError("redis: unexpected member");
      out.push_back(Entry{std::string(m.substr(colon + 1)), parseScore(std::string(score->str, score->len))});
    }
    return out;
  }

 private:
  static long long parseScore(const std::string& text) {
    errno = 0;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(value) || value != std::floor(value)) {
      throw StoreError("redis: unexpected score");
    }
    return static_cast<long long>(-value);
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

  // Every value goes as its own argument, never spliced into a command text.
  Reply command(std::initializer_list<std::string_view> args) {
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

std::unique_ptr<Store> openRedisStore(const std::string& host, int port, const std::string& password) {
  return std::make_unique<RedisStore>(host, port, password);
}

}  // namespace board
