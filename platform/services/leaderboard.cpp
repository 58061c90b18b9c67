// Routes the game's leaderboard calls to the client in use: one set by setClient, else the real
// client of this build when a board address is configured, else the in-memory board where the
// stand-ins are (tests, the driver), else none: a build with no board has no chart.
#include "platform/leaderboard.h"

#include <mutex>
#include <optional>
#include <utility>

#include "platform/engine/calls.h"
#include "platform/services/leaderboard_memory.h"
#include "platform/services/leaderboard_network.h"
#include "platform/services/leaderboard_rules.h"
#include "platform/services/standins.h"
#include "platform/tasks.h"

namespace leaderboard {
namespace {

// No board at all: every request fails, later, as a dead network's would.
class NoBoard : public Client {
 public:
  void configure(const Config&) override {}
  void add(const std::string&, long long, Callback done) override { refuse(std::move(done)); }
  void remove(const std::string&, Callback done) override { refuse(std::move(done)); }
  void fetch(Callback done) override { refuse(std::move(done)); }

 private:
  static void refuse(Callback done) {
    if (!done) return;
    tasks::post([done = std::move(done)] {
      Result r;
      r.reason = "no board in this build";
      done(r);
    });
  }
};

struct Dispatch {
  std::mutex mutex;
  std::optional<Config> config;  // set once configure() has run
  Client* chosen = nullptr;      // from setClient
  std::string installKey;        // from setInstallKey
  MemoryBoard memory;
  NoBoard none;
};

Dispatch& dispatch() {
  static Dispatch d;
  return d;
}

Client& defaultClient(Dispatch& d) {
  if (d.config && !d.config->address.empty()) return networkClient();
  return standins::present() ? static_cast<Client&>(d.memory) : d.none;
}

Client& current(Dispatch& d) {
  return d.chosen ? *d.chosen : defaultClient(d);
}

// The client to call, or nullptr (with the caller told so later) when nothing is configured yet.
Client* ready(Callback& done) {
  auto& d = dispatch();
  std::lock_guard lock(d.mutex);
  if (d.config) return &current(d);
  if (done) {
    tasks::post([done = std::move(done)] {
      Result r;
      r.reason = "leaderboard not configured";
      done(r);
    });
  }
  return nullptr;
}

}  // namespace

bool acceptsName(const std::string& name) {
  return rules::validName(name);
}

void configure(const Config& config) {
  auto& d = dispatch();
  Client* target;
  {
    std::lock_guard lock(d.mutex);
    d.config = config;
    target = &current(d);
  }
  target->configure(config);
}

bool hasBoard() {
  auto& d = dispatch();
  std::lock_guard lock(d.mutex);
  return d.chosen || (d.config && !d.config->address.empty()) || standins::present();
}

void setInstallKey(const std::string& key) {
  auto& d = dispatch();
  std::lock_guard lock(d.mutex);
  d.installKey = key;
}

std::string installKey() {
  auto& d = dispatch();
  std::lock_guard lock(d.mutex);
  return d.installKey;
}

// Each request is recorded for the driver's `calls` (names and scores only: never a code).
void add(const std::string& name, long long score, Callback done) {
  calls::record("leaderboard", "add " + name + " " + std::to_string(score));
  if (Client* c = ready(done)) c->add(name, score, std::move(done));
}

void remove(const std::string& name, Callback done) {
  calls::record("leaderboard", "delete " + name);
  if (Client* c = ready(done)) c->remove(name, std::move(done));
}

void fetch(Callback done) {
  calls::record("leaderboard", "fetch");
  if (Client* c = ready(done)) c->fetch(std::move(done));
}

void setClient(Client* client) {
  auto& d = dispatch();
  std::optional<Config> config;
  Client* target;
  {
    std::lock_guard lock(d.mutex);
    d.chosen = client;
    config = d.config;
    target = &current(d);
  }
  // A client swapped in after start-up gets the same settings the first one had.
  if (config) target->configure(*config);
}

void reset() {
  auto& d = dispatch();
  std::lock_guard lock(d.mutex);
  d.config.reset();
  d.chosen = nullptr;
  d.memory.clear();
  d.installKey.clear();
}

Client& client() {
  auto& d = dispatch();
  std::lock_guard lock(d.mutex);
  return current(d);
}

}  // namespace leaderboard
