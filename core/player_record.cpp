/*
 * Moves player between memory and the save store by way of two tables, one of single values and
 * one of lists. Reading walks the fields from top to bottom, sets each member through its pointer
 * and supplies a default where the stored value can't be used, then fills the lists with a fixed
 * count. Nothing is written to the store here: values to save are appended to the caller's
 * SaveChanges. The member pointers sit in variants, so std::visit finds the member's type, and
 * strings and numbers go through separate readers.
 */
#include "core/player_record.h"

#include "core/levels.h"
#include "core/load_data.h"
#include "core/record_rows.h"
#include "core/save_keys.h"
#include "core/save_reading.h"
#include "core/settings.h"
#include "core/time_stamp.h"
#include "platform/clock.h"
#include "platform/leaderboard.h"
#include "platform/log.h"
#include "platform/random.h"

namespace {

using R = PlayerRead;
using P = Player;

// In the order a load reads them: a default may depend on a value read before it.
const PlayerField kFields[] = {
    {"name", &P::name, R::Title},
    {"uid", &P::uid, R::Uid},
    {"installkey", &P::installkey, R::Key},
    {"login", &P::login, R::Whole, 0, 1},
    {"joined", &P::joined, R::Printable},
    {"money", &P::money, R::Whole, 0, kMaxWhole},
    {"energy", &P::energy, R::Whole, 0, kMaxWhole, 5},
    {"level", &P::level, R::Whole, 1, 99, 1},
    {"networth", &P::networth, R::NetWorth, 0, kMaxWhole},
    {"numapps", &P::numapps, R::AppCount, 0, kMaxAppSlots},
    {"numruns", &P::numruns, R::Whole, 0, kMaxWhole},
    {"appphotoID", &P::appphotoID, R::Whole, 1, kMaxWhole, 1},
    {"xp", &P::xp, R::Whole, 0, kMaxWhole},
    {"startxp", &P::startxp, R::Whole, 0, kMaxWhole},
    {"nextxp", &P::nextxp, R::NextXp, 1, kMaxWhole},
    {"rateapp", &P::rateapp, R::Whole, 0, 1},
    {"adctr", &P::adctr, R::Whole, 0, 1},
    {"theme", &P::theme, R::Whole, 1, 0, 1, &constants.numthemes},
    {"playtime", &P::playtime, R::Whole, 0, kMaxWhole},
    {"tutorial", &P::tutorial, R::Whole, 0, kMaxSmall},
    {"tutorial2", &P::tutorial2, R::Whole, 0, 1},
    {"tutorial3", &P::tutorial3, R::Whole, 0, 1},
    {"tutorial4", &P::tutorial4, R::Whole, 0, 1},
    {"tutorial5", &P::tutorial5, R::Whole, 0, 1},
    {"tutorial6", &P::tutorial6, R::Whole, 0, 1},
    {"tutorial7", &P::tutorial7, R::Whole, 0, 1},
    {"tutorial8", &P::tutorial8, R::Whole, 0, 1},
    {"tutorial9", &P::tutorial9, R::Whole, 0, 1},
    {"showovrelund", &P::showovrelund, R::Whole, 0, 1},
    {"lastlogin", &P::lastlogin, R::Stamp},
    {"lastday", &P::lastday, R::Today, 1, 31},
    {"skill_price", &P::skill_price, R::Whole, 2, 20, 2},
    {"skill_code", &P::skill_code, R::Whole, 10, 25, 25},  // the coding bar divides by it
    {"skill_cat_limit", &P::skill_cat_limit, R::Whole, 3, 5, 3},
    {"skill_app_limit", &P::skill_app_limit, R::Whole, 5, kMaxAppSlots, 5},
    {"whichdaysales", &P::whichdaysales, R::Whole, 1, 7, 1},
};

// The numbers after the member are the count, the lowest and highest value and the entries owned
// at the start: themes holds 6 flags of 0 or 1, the first 2 of them set by default. The last two
// rows keep count 0, so readPlayerRecord passes over them.
const PlayerList kLists[] = {
    {"daysales", &P::daysales, 7, 0, kMaxWhole},
    {"starsunlocked", &P::starsunlocked, 10, 0, 1},
    {"themes", &P::themes, 6, 0, 1, 2},
    {"items", &P::items},
    {"catfeatures", &P::catfeatures},
};

// The longest entry name the game makes with `uid` (title and developer name at their limit)
// is one the board takes: then every entry of this player is, and keeping the id keeps them.
bool boardTakesUid(const std::string& uid) {
  // An empty id is refused before the board's check, so that a first start gets a new one.
  if (uid.empty()) return false;
  const std::string longest(static_cast<std::size_t>(constants.apptitlelimit), 'A');
  return leaderboard::acceptsName(longest + uid + "XXXX" + longest);
}

constexpr std::size_t kInstallKeyBytes = 32;

bool isInstallKey(const std::string& key) {
  // Two digits per byte: 32 bytes make 64 characters. Capital letters are refused below, since
  // makeInstallKey writes lowercase only.
  if (key.size() != kInstallKeyBytes * 2) return false;
  for (char c : key) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// 256 bits of the system's secure source, or "" when it cannot give them (the next start tries
// again). The seeded stream would give two installs started with one --seed the same key.
std::string makeInstallKey() {
  unsigned char bytes[kInstallKeyBytes];
  if (!rnd::secureBytes(bytes, sizeof bytes)) {
    debuglog::print("Couldn't make an install key: no secure random source");
    return "";
  }
  static const char kHex[] = "0123456789abcdef";
  std::string key;
  for (unsigned char b : bytes) {
    // The high half of the byte goes first: 0xAF gives "a", then "f".
    key.push_back(kHex[b >> 4]);
    key.push_back(kHex[b & 15]);
  }
  return key;
}

// Slots with a title, counted from 1: what a store whose app count is unusable really holds.
int countSavedApps() {
  // Counting stops at the first slot without a title: with titles in slots 1, 2 and 4 the result
  // is 2.
  int n = 0;
  while (n < kMaxAppSlots && !settings.get(appKey(n + 1, &App::title)).text().empty()) ++n;
  return n;
}

// What the load of one field settles on, and whether that must be saved at once.
struct Read {
  Value value;
  bool save = false;
};

// Reads a string field. A true second member of the result asks for the value to be saved at once;
// that is needed for the id, the key and the stamp, which would come out different if they were
// made again on a later start.
Read readText(const PlayerField& f, const std::string& key, const std::string& nowStamp) {
  switch (f.read) {
    case R::Title:
      return {savedTitle(key)};
    case R::Uid: {
      std::string uid = settings.get(key).text();
      if (boardTakesUid(uid)) return {uid};
      return {makeUid(), true};
    }
    case R::Key: {
      std::string stored = settings.get(key).text();
      if (isInstallKey(stored)) return {stored};
      std::string made = makeInstallKey();
      // An empty key, left by a failed random source, isn't marked for saving.
      return {made, !made.empty()};
    }
    case R::Stamp:
      if (auto stamp = savedPrintable(key, kMaxStampLength)) return {*stamp};
      return {nowStamp, true};
    default:
      return {savedPrintable(key, kMaxStampLength).value_or("")};
  }
}

Read readNumber(const PlayerField& f, const std::string& key, int today) {
  // The row for theme has 0 as its upper limit and points to constants.numthemes instead, which is
  // read here at load time.
  const double hi = f.hiOf ? *f.hiOf : f.hi;
  // A number outside the range is replaced by the default, not moved to the nearest limit: a
  // skill_price of 30, above its limit of 20, becomes 2.
  if (auto n = savedWhole(key, f.lo, hi)) return {*n};
  switch (f.read) {
    case R::NetWorth:
      // Uses the money read earlier in the same pass, so "money" must stay above "networth" in
      // kFields.
      return {static_cast<double>(player.money)};
    case R::NextXp:
      // Needs "level" above "nextxp" in kFields for the same reason. At level 3 the default is 20
      // + 2 * 10 = 40.
      return {static_cast<double>(findXP(player.level))};
    case R::AppCount:
      return {static_cast<double>(countSavedApps())};
    case R::Today:
      return {static_cast<double>(today), true};
    default:
      return {f.fallback};
  }
}

template <class T>
void listAt(OneBased<T>& list, long long i, double v) {
  // OneBased refuses an index of any type but int, hence the cast; callers must pass an index
  // within the list.
  list[static_cast<int>(i)] = static_cast<T>(v);
}

}  // namespace

const PlayerField* findPlayerField(const std::string& name) {
  return findRow(kFields, &PlayerField::name, name);
}

const PlayerField* findPlayerField(const PlayerMember& member) {
  return findRow(kFields, &PlayerField::member, member);
}

const PlayerList* findPlayerList(const std::string& name) {
  return findRow(kLists, &PlayerList::name, name);
}

const PlayerList* findPlayerList(const PlayerListMember& member) {
  return findRow(kLists, &PlayerList::member, member);
}

Value playerFieldValue(const PlayerField& field) {
  return std::visit(
      [](auto P::*member) -> Value {
        const auto& v = player.*member;
        // Decided at compile time for each member type; every type other than a string is widened
        // to double.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(v)>, std::string>) {
          return Value(v);
        } else {
          return Value(static_cast<double>(v));
        }
      },
      field.member);
}

Value playerListValue(const PlayerList& list, long long index) {
  return std::visit(
      [index](auto P::*member) -> Value {
        const auto& l = player.*member;
        // The check takes the wide index, so the cast to int below can't wrap a huge number into
        // range.
        if (!l.has(index)) return Value();
        return Value(static_cast<double>(l[static_cast<int>(index)]));
      },
      list.member);
}

void appendPlayerRecord(SaveChanges& out) {
  for (const PlayerField& f : kFields) out.emplace_back(playerKey(f.name), playerFieldValue(f));
  for (const PlayerList& l : kLists) {
    const std::string key = playerKey(l.name);
    std::visit(
        [&](auto P::*member) {
          // Runs over the list's present size, not the table's count, so the lists with count 0
          // are saved too, with as many entries as they hold now.
          for (int i = 1; i <= (player.*member).size(); ++i)
            out.emplace_back(listKey(key, i), playerListValue(l, i));
        },
        l.member);
  }
}

void readPlayerRecord(SaveChanges& writeBacks) {
  // One reading of the clock for both date defaults, so they describe the same moment.
  const int64_t now = gameclock::now();
  const std::string nowStamp = timeStampOf(now);
  const int today = gameclock::toFields(now).day;
  for (const PlayerField& f : kFields) {
    const std::string key = playerKey(f.name);
    std::visit(
        [&](auto P::*member) {
          using T = std::remove_reference_t<decltype(player.*member)>;
          Read r;
          // The reader is chosen by the member's type, so a string field needs a text kind of
          // PlayerRead and a number field a numeric one. A kind that the reader doesn't name falls
          // to its default case.
          if constexpr (std::is_same_v<T, std::string>) {
            r = readText(f, key, nowStamp);
            // Player is updated at once, before the next row is read, because later defaults look
            // at it.
            player.*member = r.value.text();
          } else {
            r = readNumber(f, key, today);
            player.*member = static_cast<T>(r.value.number());
          }
          // Two cases lead to a write: a default that must last, such as a new id, or a stored
          // value that differs from the one settled on.
          if (r.save || needsRepair(key, r.value)) writeBacks.emplace_back(key, r.value);
        },
        f.member);
  }
  for (const PlayerList& l : kLists) {
    if (l.count == 0) continue;
    const std::string key = playerKey(l.name);
    std::visit(
        [&](auto P::*member) {
          auto& list = player.*member;
          // Sets the list to its full size first, because listAt can't add entries. This also
          // drops what an earlier reading left there.
          list.assign(l.count, 0);
          for (long long i = 1; i <= l.count; ++i) {
            const std::string entry = listKey(key, i);
            if (auto n = savedWhole(entry, l.lo, l.hi)) {
              listAt(list, i, *n);
              continue;
            }
            // For themes, entries 1 and 2 fall back to 1 and entries 3 to 6 to 0.
            const double fallback = i <= l.ownedAtStart ? 1 : 0;
            listAt(list, i, fallback);
            // Unlike a single value, a list entry that falls back is always queued for saving.
            writeBacks.emplace_back(entry, fallback);
          }
        },
        l.member);
  }
}
