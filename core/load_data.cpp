#include "core/load_data.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/leaderboard_logic.h"
#include "core/levels.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/time_stamp.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

// Every whole number a double holds exactly; larger counts are not ones the game can have made.
constexpr double kMaxWhole = 9007199254740992.0;
constexpr int kMaxSmall = 1'000'000;
constexpr std::size_t kMaxStampLength = 64;

std::string at(const std::string& list, long long index) {
  return list + "[" + std::to_string(index) + "]";
}
std::string appKey(int slot, const char* field) {
  return "player.apps[" + std::to_string(slot) + "]." + field;
}

// A whole number in [lo, hi] under `key`, or nothing.
std::optional<double> whole(const std::string& key, double lo, double hi) {
  Value v = settings.get(key);
  if (!v.isNumber()) return std::nullopt;
  double n = v.number();
  if (!std::isfinite(n) || n != std::floor(n) || n < lo || n > hi) return std::nullopt;
  return n;
}

template <class T>
void readWhole(T& into, const std::string& key, double lo, double hi, T fallback) {
  auto n = whole(key, lo, hi);
  into = n ? static_cast<T>(*n) : fallback;
}

template <class T>
void readWholeSaving(T& into, const std::string& key, double lo, double hi, T fallback) {
  auto n = whole(key, lo, hi);
  if (n) {
    into = static_cast<T>(*n);
  } else {
    into = fallback;
    settings.set(key, static_cast<double>(fallback));
  }
}

int flag(const std::string& key, int fallback) {
  auto n = whole(key, 0, 1);
  return n ? static_cast<int>(*n) : fallback;
}

// Names and titles hold letters, digits and spaces, at most apptitlelimit of them; anything
// else a hand edit put in is dropped rather than the whole text.
std::string plainTitle(const std::string& key) {
  const Value stored = settings.get(key);
  std::string out;
  for (char c : stored.text()) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ';
    if (ok && out.size() < static_cast<std::size_t>(constants.apptitlelimit)) out.push_back(c);
  }
  return out;
}

std::optional<std::string> printable(const std::string& key, std::size_t maxLength) {
  Value v = settings.get(key);
  if (!v.isText() || v.text().size() > maxLength) return std::nullopt;
  for (unsigned char c : v.text()) {
    if (c < 32 || c > 126) return std::nullopt;
  }
  return v.text();
}

bool isLowerHex(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool validUid(const std::string& uid) {
  if (uid.size() != 17 || uid.compare(0, 4, "QVQV") != 0) return false;
  for (std::size_t i = 4; i < uid.size(); ++i) {
    if (!isLowerHex(uid[i])) return false;
  }
  return true;
}

// Only the game's own icon files: a deletion removes the icon, so a name like "settings.json"
// must never get here.
bool validIconName(const std::string& name) {
  if (name.size() < 8 || name.size() > 24 || name.compare(0, 3, "app") != 0) return false;
  if (name.compare(name.size() - 4, 4, ".png") != 0) return false;
  for (std::size_t i = 3; i < name.size() - 4; ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  return true;
}

std::string numberText(double n) {
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, n);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

// Slots with a title, counted from 1: what a store whose app count is unusable really holds.
int countSavedApps() {
  int n = 0;
  while (n < kMaxAppSlots && !settings.get(appKey(n + 1, "title")).text().empty()) ++n;
  return n;
}

App loadApp(int slot) {
  App a;
  auto k = [slot](const char* field) { return appKey(slot, field); };
  a.title = plainTitle(k("title"));
  std::string icon = settings.get(k("appicon")).text();
  a.appicon = validIconName(icon) ? icon : "";
  readWhole(a.category, k("category"), 0, 5, 0);
  readWhole(a.bugs, k("bugs"), 0, kMaxSmall, 0);
  readWhole(a.progress, k("progress"), 0, kMaxSmall, 0);
  readWhole(a.complexity, k("complexity"), 0, kMaxSmall, 0);
  readWhole<int64_t>(a.rating, k("rating"), 0, kMaxWhole, 0);
  readWhole<int64_t>(a.numratings, k("numratings"), 0, kMaxWhole, 0);
  readWhole<int64_t>(a.sales, k("sales"), 0, kMaxWhole, 0);
  readWhole<int64_t>(a.adrevenue, k("adrevenue"), 0, kMaxWhole, 0);
  readWhole<int64_t>(a.downloads, k("downloads"), 0, kMaxWhole, 0);
  readWhole(a.price, k("price"), 0, 20, 0);
  readWhole<int64_t>(a.cost, k("cost"), 0, kMaxWhole, 0);
  readWhole(a.conversionrate, k("conversionrate"), 0, kMaxSmall, 0);
  readWhole(a.lastconversionrate, k("lastconversionrate"), 0, kMaxSmall, 0);
  readWholeSaving(a.ads, k("ads"), 0, 1, 0);
  readWholeSaving(a.iap, k("iap"), 0, 1, 0);
  readWholeSaving(a.lifectr, k("lifectr"), 0, kMaxSmall, 1);
  readWholeSaving(a.lifespan, k("lifespan"), 0, kMaxSmall, constants.applifespan);
  readWholeSaving(a.toprank, k("toprank"), 0, kMaxSmall, 0);
  for (int f = 1; f <= 10; ++f) {
    a.feature[static_cast<std::size_t>(f)] = flag(at(appKey(slot, "feature"), f), 0);
  }
  return a;
}

void resubmit(int slot, const App& a) {
  debuglog::print("App " + std::to_string(slot) + ": conversion rate " + std::to_string(a.conversionrate) +
                  ", lifectr " + std::to_string(a.lifectr) + ", lifespan " + std::to_string(a.lifespan));
  // An app still being coded (a new one, or an update under way) is not on sale, so it is not
  // put on the chart either.
  if (!a.complete()) return;
  auto score = appScore(a);
  if (!score || *score <= 1) return;
  debuglog::print("Submitting " + a.title + ", score: " + numberText(*score));
  submitApp(a, *score);
}

bool owns(int item) {
  return player.items.has(item) && player.items[static_cast<std::size_t>(item)] == 1;
}

void deriveStars() {
  const bool rules[10] = {
      player.numapps > 0 && player.apps.has(1) && player.apps[1].complete(),
      player.level >= 3,
      owns(8),
      player.networth >= 10000,
      owns(16),
      owns(10),
      owns(22),
      player.level >= 25,
      owns(12),
      player.networth >= 1000000,
  };
  for (int n = 1; n <= 10; ++n) {
    auto& star = player.starsunlocked[static_cast<std::size_t>(n)];
    // A won star is never taken back; one already saved as won needs no second rewrite.
    if (!rules[n - 1] || star == 1) continue;
    star = 1;
    settings.set(at("player.starsunlocked", n), 1);
  }
}

}  // namespace

std::string makeUid() {
  std::string uid = "QVQVyxxxxxxxxxxxx";
  static const char kHex[] = "0123456789abcdef";
  for (char& c : uid) {
    if (c == 'x') c = kHex[rnd::between(0, 15)];
    if (c == 'y') c = kHex[rnd::between(8, 11)];
  }
  return uid;
}

void loadData() {
  Player& p = player;
  readWhole(sfx, "sfx", 0, 1, 1);
  readWhole(music, "music", 0, 1, 1);
  readWhole(vibrate, "vibrate", 0, 1, 1);
  p.name = plainTitle("player.name");
  std::string uid = settings.get("player.uid").text();
  if (validUid(uid)) {
    p.uid = uid;
  } else {
    p.uid = makeUid();
    settings.set("player.uid", p.uid);
  }
  p.login = flag("player.login", 0);
  p.joined = printable("player.joined", kMaxStampLength).value_or("");
  readWhole<int64_t>(p.money, "player.money", 0, kMaxWhole, 0);
  readWhole<int64_t>(p.energy, "player.energy", 0, kMaxWhole, 5);
  readWhole(p.level, "player.level", 1, 99, 1);
  readWhole<int64_t>(p.networth, "player.networth", 0, kMaxWhole, p.money);
  auto numapps = whole("player.numapps", 0, kMaxAppSlots);
  p.numapps = numapps ? static_cast<int>(*numapps) : countSavedApps();
  readWhole<int64_t>(p.numruns, "player.numruns", 0, kMaxWhole, 0);
  readWhole<int64_t>(p.appphotoID, "player.appphotoID", 1, kMaxWhole, 1);
  readWhole<int64_t>(p.xp, "player.xp", 0, kMaxWhole, 0);
  readWhole<int64_t>(p.startxp, "player.startxp", 0, kMaxWhole, 0);
  readWhole<int64_t>(p.nextxp, "player.nextxp", 1, kMaxWhole, findXP(p.level));
  p.rateapp = flag("player.rateapp", 0);
  p.adctr = flag("player.adctr", 0);
  readWhole(p.theme, "player.theme", 1, constants.numthemes, 1);
  readWhole<int64_t>(p.playtime, "player.playtime", 0, kMaxWhole, 0);
  readWhole(p.tutorial, "player.tutorial", 0, kMaxSmall, 0);
  int* tutorials[] = {&p.tutorial2, &p.tutorial3, &p.tutorial4, &p.tutorial5,
                      &p.tutorial6, &p.tutorial7, &p.tutorial8, &p.tutorial9};
  for (int i = 0; i < 8; ++i) *tutorials[i] = flag("player.tutorial" + std::to_string(i + 2), 0);
  p.showovrelund = flag("player.showovrelund", 0);

  // One reading of the clock for both date defaults, so they describe the same moment.
  const int64_t now = gameclock::now();
  if (auto stamp = printable("player.lastlogin", kMaxStampLength)) {
    p.lastlogin = *stamp;
  } else {
    p.lastlogin = timeStampOf(now);
    settings.set("player.lastlogin", p.lastlogin);
  }
  readWholeSaving(p.lastday, "player.lastday", 1, 31, gameclock::toFields(now).day);

  readWhole(p.skill_price, "player.skill_price", 2, 20, 2);
  readWhole(p.skill_code, "player.skill_code", 10, 25, 25);  // the coding bar divides by it
  readWhole(p.skill_cat_limit, "player.skill_cat_limit", 3, 5, 3);
  readWhole(p.skill_app_limit, "player.skill_app_limit", 5, kMaxAppSlots, 5);
  readWhole(p.whichdaysales, "player.whichdaysales", 1, 7, 1);
  p.daysales.assign(7, 0);
  for (int n = 1; n <= 7; ++n) {
    readWholeSaving<int64_t>(p.daysales[static_cast<std::size_t>(n)], at("player.daysales", n), 0, kMaxWhole,
                             0);
  }
  p.starsunlocked.assign(10, 0);
  for (int n = 1; n <= 10; ++n) {
    readWholeSaving(p.starsunlocked[static_cast<std::size_t>(n)], at("player.starsunlocked", n), 0, 1, 0);
  }
  p.themes.assign(6, 0);
  for (int n = 1; n <= 6; ++n) {
    readWholeSaving(p.themes[static_cast<std::size_t>(n)], at("player.themes", n), 0, 1, n <= 2 ? 1 : 0);
  }

  p.apps = OneBased<App>(static_cast<std::size_t>(p.numapps));
  for (int slot = 1; slot <= p.numapps; ++slot) {
    p.apps[static_cast<std::size_t>(slot)] = loadApp(slot);
    resubmit(slot, p.apps[static_cast<std::size_t>(slot)]);
  }
  deriveStars();
}
