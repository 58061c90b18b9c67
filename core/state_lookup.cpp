/*
 * Answers a text key with the present value of a piece of game state by trying name tables in a
 * fixed order. The tables hold small functions, not values, so a lookup reads the state at the
 * moment of asking. lookupState tries bare names first, then the player, newapp and constants
 * prefixes, and leaves indexed keys to splitIndex and the list functions. Those check the field
 * name before the index where they can, so a misspelt field is unknown even when the slot asked
 * for is absent.
 */
#include "core/state_lookup.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>

#include "core/app_record.h"
#include "core/player_record.h"
#include "core/save_keys.h"
#include "core/state.h"

namespace {

using Getter = std::function<Value()>;

// A double holds whole numbers exactly up to 2^53; a larger int64_t may come out rounded.
Value num(int64_t n) {
  return Value(static_cast<double>(n));
}
Value yes(bool b) {
  return Value(b ? 1 : 0);
}

// A key split into its head ("apps" of player) and the rest after an index ("].title").
struct Indexed {
  // Empty when the key starts with the bracket; no list has that name, so such a key ends as
  // unknown.
  std::string list;
  // As written in the key, so 0 is possible. The list's own has() decides whether it exists.
  long long index = 0;
  std::string rest;  // "" or ".field..." or "[..."
};

// Cuts at the first '[' and the first ']' after it. "apps[2].feature[3]" gives "apps", 2 and
// ".feature[3]"; a second call on "feature[3]" gives "feature", 3 and an empty rest.
std::optional<Indexed> splitIndex(const std::string& key) {
  auto open = key.find('[');
  if (open == std::string::npos) return std::nullopt;
  auto close = key.find(']', open);
  // Empty brackets are refused, and so are more than nine digits. The largest index is thus
  // 999999999, which fits an int, so the later casts to int lose nothing.
  if (close == std::string::npos || close == open + 1 || close - open > 10) return std::nullopt;
  long long n = 0;
  for (auto i = open + 1; i < close; ++i) {
    // A sign or a space is refused too, so the index is never negative.
    if (key[i] < '0' || key[i] > '9') return std::nullopt;
    n = n * 10 + (key[i] - '0');
  }
  return Indexed{key.substr(0, open), n, key.substr(close + 1)};
}

// One entry of a list of numbers. The caller has already recognised the list's name, so a missing
// index gives an empty Value and never nullopt.
template <class T>
std::optional<Value> element(const OneBased<T>& list, long long index) {
  if (!list.has(index)) return Value();
  return num(list[static_cast<int>(index)]);
}

// The saved fields come from the record tables; the rest of player is the screens' flow state.
std::optional<Value> appField(const App& a, const std::string& field) {
  // Asked before the record table, which answers for the other names.
  if (field == "solditem") return yes(a.solditem);
  const AppField* f = findAppField(field);
  // A whole flag list has no single value, so its bare name counts as unknown; playerList reads
  // its entries by a second index.
  if (!f || f->kind == AppFieldKind::Flags) return std::nullopt;
  return appFieldValue(a, *f);
}

// The values of player that are not saved, and lastday, which reads as absent until loaded.
const std::map<std::string, Getter>& playerFlow() {
  // Built once, on the first call. The functions capture nothing and read player anew each time,
  // so the map never goes stale.
  static const std::map<std::string, Getter> kFields = {
      {"xpearned", [] { return num(player.xpearned); }},
      {"lastday", [] { return player.lastday == 0 ? Value() : num(player.lastday); }},
      {"timegone", [] { return num(player.timegone); }},
      {"sold", [] { return yes(player.sold); }},
      {"appcomplete", [] { return yes(player.appcomplete); }},
      {"curappID", [] { return num(player.curappID); }},
      {"itemID", [] { return num(player.itemID); }},
      {"apptodelete", [] { return num(player.apptodelete); }},
      {"togglegraph", [] { return yes(player.togglegraph); }},
      {"capture", [] { return player.capture ? Value(1) : Value(); }},
      {"fromgame", [] { return yes(player.fromgame); }},
      {"tutorialactive", [] { return yes(player.tutorialactive); }},
      {"suspended", [] { return yes(player.suspended); }},
  };
  return kFields;
}

std::optional<Value> playerValue(const std::string& name) {
  // The flow map goes before the record table, so a lastday of 0 reads as absent whatever the
  // table would say of it.
  if (auto f = playerFlow().find(name); f != playerFlow().end()) return f->second();
  if (const PlayerField* f = findPlayerField(name)) return playerFieldValue(*f);
  return std::nullopt;
}

const std::map<std::string, Getter>& globals() {
  // An availableChannel of 0 and an unset timerMenu give an empty Value, while the settings, such
  // as sfx, keep 0 as a real number.
  static const std::map<std::string, Getter> kGlobals = {
      {"sfx", [] { return num(sfx); }},
      {"music", [] { return num(music); }},
      {"vibrate", [] { return num(vibrate); }},
      {"gametitle", [] { return Value(gametitle); }},
      {"whichPlatform", [] { return Value(platformName(whichPlatform)); }},
      {"fontname", [] { return Value(fontname); }},
      {"goffsetY", [] { return num(goffsetY); }},
      {"isOnline", [] { return yes(isOnline); }},
      {"loggedIntoGC", [] { return yes(loggedIntoGC); }},
      {"availableChannel", [] { return availableChannel == 0 ? Value() : num(availableChannel); }},
      {"timerMenu", [] { return timerMenu ? num(static_cast<int64_t>(timerMenu.id)) : Value(); }},
      {"ovID", [] { return num(ovID); }},
      {"keyallowBack", [] { return yes(keyallowBack); }},
      {"keyconfirmQuit", [] { return yes(keyconfirmQuit); }},
      {"keyconfirmBuy", [] { return yes(keyconfirmBuy); }},
      {"keyconfirmGame", [] { return yes(keyconfirmGame); }},
      {"addingxp", [] { return yes(addingxp); }},
      {"animatingobject", [] { return yes(animatingobject); }},
  };
  return kGlobals;
}

// `k` is what follows "player.".
std::optional<Value> playerList(const Indexed& k) {
  const std::string& list = k.list;
  if (list == "apps") {
    // rfind with position 0 tests only the start of the text. "apps[2]" without a field is refused
    // here, since a whole record has no single value.
    if (k.rest.rfind(".", 0) != 0) return std::nullopt;
    std::string field = k.rest.substr(1);
    // Both limits count: with five records in the list and numapps at 3, apps[4] reads as absent.
    bool slotExists = player.apps.has(k.index) && k.index <= player.numapps;
    // An index that ends the field, as in "feature[3]", asks for one entry of a flag list. Other
    // kinds of field are refused, as they cannot be indexed.
    if (auto inner = splitIndex(field); inner && inner->rest.empty()) {
      const AppField* flags = findAppField(inner->list);
      if (!flags || flags->kind != AppFieldKind::Flags) return std::nullopt;
      if (!slotExists) return Value();
      return element(appFlags(player.apps[static_cast<int>(k.index)], *flags), inner->index);
    }
    // A default record is asked first, only to learn whether the field name is known. Without it a
    // misspelt field of an absent slot would read as absent instead of unknown.
    App probe;
    if (!appField(probe, field)) return std::nullopt;
    if (!slotExists) return Value();
    return appField(player.apps[static_cast<int>(k.index)], field);
  }
  // The other player lists have entries without fields, so text after the bracket makes the key
  // unknown.
  if (!k.rest.empty()) return std::nullopt;
  const PlayerList* l = findPlayerList(list);
  if (!l) return std::nullopt;
  return playerListValue(*l, k.index);
}

// newapp is a single record with no slot to be missing, so a known name always has a value and the
// only failure is an unknown name.
std::optional<Value> newappField(const std::string& field) {
  static const std::map<std::string, Getter> kFields = {
      {"appID", [] { return num(newapp.appID); }},
      {"update", [] { return yes(newapp.update); }},
      {"oldtitle", [] { return Value(newapp.oldtitle); }},
      {"title", [] { return Value(newapp.title); }},
      {"category", [] { return num(newapp.category); }},
      {"complexity", [] { return num(newapp.complexity); }},
      {"cost", [] { return num(newapp.cost); }},
      {"iap", [] { return num(newapp.iap); }},
      {"ads", [] { return num(newapp.ads); }},
      {"icon", [] { return Value(newapp.icon); }},
      {"price", [] { return num(newapp.price); }},
  };
  auto it = kFields.find(field);
  if (it == kFields.end()) return std::nullopt;
  return it->second();
}

// Works like newappField. Entries other than vernum go through num and read as numbers.
std::optional<Value> constantField(const std::string& field) {
  static const std::map<std::string, Getter> kFields = {
      {"vernum", [] { return Value(constants.vernum); }},
      {"apptitlelimit", [] { return num(constants.apptitlelimit); }},
      {"timedelimiter", [] { return num(constants.timedelimiter); }},
      {"rowspacing", [] { return num(constants.rowspacing); }},
      {"rowbtn_width", [] { return num(constants.rowbtn_width); }},
      {"maxFeatures", [] { return num(constants.maxFeatures); }},
      {"conversionrate_limit", [] { return num(constants.conversionrate_limit); }},
      {"appshopfeature", [] { return num(constants.appshopfeature); }},
      {"applifespan", [] { return num(constants.applifespan); }},
      {"numthemes", [] { return num(constants.numthemes); }},
      {"fbID", [] { return num(constants.fbID); }},
      {"twitterID", [] { return num(constants.twitterID); }},
      {"videoadID", [] { return num(constants.videoadID); }},
      {"freeenergy", [] { return num(constants.freeenergy); }},
  };
  auto it = kFields.find(field);
  if (it == kFields.end()) return std::nullopt;
  return it->second();
}

// Takes any item, a default one included, so catalogueEntry can test a field name without having a
// real item.
std::optional<Value> shopField(const ShopItem& s, const std::string& field) {
  if (field == "title1") return Value(s.title1);
  if (field == "title2") return Value(s.title2);
  if (field == "caption") return Value(s.caption);
  if (field == "caption2") return Value(s.caption2);
  if (field == "price") return num(s.price);
  if (field == "energy") return num(s.energy);
  if (field == "xp") return num(s.xp);
  if (field == "unlockon") return num(s.unlockon);
  // The enum is given as its underlying number, so reordering its values would change what this
  // key reads.
  if (field == "itemtype") return num(static_cast<int>(s.itemtype));
  if (field == "icon") return Value(s.icon);
  return std::nullopt;
}

std::string colourText(const Color& c) {
  // Rounding undoes the division by 255 with which the palettes are built. Cutting off the
  // fraction could give 143 for a channel that was set as 144.
  auto byte = [](double v) { return std::to_string(static_cast<int>(std::lround(v * 255))); };
  return byte(c.r) + "," + byte(c.g) + "," + byte(c.b) + "," + byte(c.a);
}

// Handles lists whose entries have fields. Each branch settles the field name first and the index
// second, as playerList does for apps.
std::optional<Value> catalogueEntry(const Indexed& k) {
  if (k.rest.rfind(".", 0) != 0) return std::nullopt;
  std::string field = k.rest.substr(1);
  if (k.list == "shopitems") {
    // An empty item stands in for the real one while the name is tested.
    if (!shopField(ShopItem{}, field)) return std::nullopt;
    if (!shopitems.has(k.index)) return Value();
    return shopField(shopitems[static_cast<int>(k.index)], field);
  }
  if (k.list == "topapps") {
    if (field != "appname" && field != "devname") return std::nullopt;
    if (!topapps.has(k.index)) return Value();
    const TopApp& row = topapps[static_cast<int>(k.index)];
    return Value(field == "appname" ? row.appname : row.devname);
  }
  if (k.list == "theme") {
    // The pointer into this temporary palette is only compared with null, never kept, since the
    // palette is gone after the statement.
    if (!paletteRole(Palette{}, field.c_str())) return std::nullopt;
    if (!theme.has(k.index)) return Value();
    // The dereference relies on the test above: roles are the same for every palette, so a name
    // found in an empty one is found here too.
    return Value(colourText(*paletteRole(theme[static_cast<int>(k.index)], field.c_str())));
  }
  if (k.list == "categories") {
    // A category field needs its own index: "categories[1].feature[2]" arrives as index 1 and
    // gives "feature" and 2 here.
    auto inner = splitIndex(field);
    if (!inner || !inner->rest.empty()) return std::nullopt;
    if (inner->list != "feature" && inner->list != "complexity" && inner->list != "cost") return std::nullopt;
    if (!categories.has(k.index)) return Value();
    const Category& c = categories[static_cast<int>(k.index)];
    // Entries of feature go into Value as they are, while element would pass them through num.
    if (inner->list == "feature") {
      if (!c.feature.has(inner->index)) return Value();
      return Value(c.feature[static_cast<int>(inner->index)]);
    }
    return element(inner->list == "complexity" ? c.complexity : c.cost, inner->index);
  }
  return std::nullopt;
}

}  // namespace

// The first table that knows the key wins, so a global hides a player field of the same name.
std::optional<Value> lookupState(const std::string& key) {
  if (auto g = globals().find(key); g != globals().end()) return g->second();
  if (auto v = playerValue(key)) return v;

  // Once the key is recognised as a player key its answer is final, and the prefixes and
  // catalogues below are not tried.
  if (auto name = playerKeyName(key)) {
    if (auto v = playerValue(*name)) return v;
    if (auto k = splitIndex(*name)) return playerList(*k);
    return std::nullopt;
  }
  // 7 and 10 are the lengths of the two prefixes and must change with them.
  if (key.rfind("newapp.", 0) == 0) return newappField(key.substr(7));
  if (key.rfind("constants.", 0) == 0) return constantField(key.substr(10));

  auto k = splitIndex(key);
  if (!k) return std::nullopt;
  // With text after the index, these two names fall through to catalogueEntry, which does not know
  // them and returns nullopt.
  if (k->list == "newfeatures" && k->rest.empty()) return element(newfeatures, k->index);
  if (k->list == "oldfeatures" && k->rest.empty()) return element(oldfeatures, k->index);
  return catalogueEntry(*k);
}
