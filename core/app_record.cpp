/*
 * Moves app records between memory and the flat save by walking one table, kFields, whose rows tie
 * a save name to an App member, a kind, a range and a fallback. Writing, reading and lookup all go
 * by its rows, so a row's kind must agree with the type of its member. Reading also collects the
 * corrections the file needs in `writeBacks`; they are left to the caller to save.
 */
#include "core/app_record.h"

#include "core/record_rows.h"
#include "core/save_keys.h"
#include "core/save_reading.h"
#include "core/settings.h"

namespace {

using K = AppFieldKind;

// In the order the wizard has always written them. Ranges are what the game can reach with room
// to spare; the price follows skill_price (2..20).
const AppField kFields[] = {
    {"title", &App::title, K::Title},
    {"appicon", &App::appicon, K::Icon},
    {"category", &App::category, K::Whole, 0, 5},
    {"bugs", &App::bugs, K::Whole, 0, kMaxSmall},
    {"progress", &App::progress, K::Whole, 0, kMaxSmall},
    {"complexity", &App::complexity, K::Whole, 0, kMaxSmall},
    {"rating", &App::rating, K::Whole, 0, kMaxWhole},
    {"numratings", &App::numratings, K::Whole, 0, kMaxWhole},
    {"sales", &App::sales, K::Whole, 0, kMaxWhole},
    {"adrevenue", &App::adrevenue, K::Whole, 0, kMaxWhole},
    {"downloads", &App::downloads, K::Whole, 0, kMaxWhole},
    {"price", &App::price, K::Whole, 0, 20},
    {"cost", &App::cost, K::Whole, 0, kMaxWhole},
    {"conversionrate", &App::conversionrate, K::Whole, 0, kMaxSmall},
    {"lastconversionrate", &App::lastconversionrate, K::Whole, 0, kMaxSmall},
    {"ads", &App::ads, K::Whole, 0, 1, 0, nullptr, true},
    {"iap", &App::iap, K::Whole, 0, 1, 0, nullptr, true},
    {"lifectr", &App::lifectr, K::Whole, 0, kMaxSmall, 1, nullptr, true},
    {"lifespan", &App::lifespan, K::Whole, 0, kMaxSmall, 0, &constants.applifespan, true},
    {"toprank", &App::toprank, K::Whole, 0, kMaxSmall, 0, nullptr, true},
    {"feature", &App::feature, K::Flags, 0, 1, 0, nullptr, false, 10},
};

// A row can point at a value instead of holding one: lifespan reads constants.applifespan at each
// call, so it follows a change made after the table was built.
double fallbackOf(const AppField& f) {
  return f.fallbackOf ? *f.fallbackOf : f.fallback;
}

// What a load settles on for one scalar field: the stored value where the game takes it, else
// the field's fallback.
struct Settled {
  Value value;
  // Set only for a whole number that was absent or refused. Titles and icons leave it false, so
  // `writeBack` has no effect on them.
  bool fallback = false;
};

Settled settledScalar(const AppField& f, const std::string& key) {
  switch (f.kind) {
    case K::Title:
      return {savedTitle(key)};
    case K::Icon: {
      std::string icon = settings.get(key).text();
      // A refused name becomes empty text, the same as an app without a picture, and newAppIcon
      // then draws the placeholder.
      return {isGameIconName(icon) ? icon : ""};
    }
    default:
      // A stored price of 25 is outside 0 to 20, so it is refused and the fallback 0 is returned
      // with its mark.
      if (auto n = savedWhole(key, f.lo, f.hi)) return {*n};
      return {fallbackOf(f), true};
  }
}

// One body serves every scalar type: the visit picks the member and the compile-time branches
// assign text or a number. For example, an absent lifectr becomes 1 in the app and, since its row
// asks for it, is also added to `writeBacks`.
void readScalar(App& app, const AppField& f, const std::string& key, SaveChanges& writeBacks) {
  const Settled s = settledScalar(f, key);
  std::visit(
      [&](auto App::*member) {
        using T = std::remove_reference_t<decltype(app.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          app.*member = s.value.text();
        } else if constexpr (std::is_arithmetic_v<T>) {
          app.*member = static_cast<T>(s.value.number());
        }
      },
      f.member);
  // A fallback marked so is saved whether the key was absent or refused; any other value the
  // load refused is normalised in the file.
  if ((s.fallback && f.writeBack) || needsRepair(key, s.value)) writeBacks.emplace_back(key, s.value);
}

}  // namespace

const AppField* findAppField(const std::string& name) {
  return findRow(kFields, &AppField::name, name);
}

// Variants holding different pointer types compare unequal, so a text member can never match a
// number's row.
const AppField* findAppField(const AppMember& member) {
  return findRow(kFields, &AppField::member, member);
}

// Numbers leave as double whatever the member's own type. A flag list gives an empty Value, so its
// elements have to be taken through appFlags.
Value appFieldValue(const App& app, const AppField& field) {
  return std::visit(
      [&](auto App::*member) -> Value {
        using T = std::remove_cvref_t<decltype(app.*member)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return Value(app.*member);
        } else if constexpr (std::is_arithmetic_v<T>) {
          return Value(static_cast<double>(app.*member));
        } else {
          return Value();
        }
      },
      field.member);
}

// std::get throws bad_variant_access if the field is not a list of ints, so check the kind before
// calling.
const OneBased<int>& appFlags(const App& app, const AppField& field) {
  return app.*std::get<OneBased<int> App::*>(field.member);
}

// Writes every key even at its default: 20 scalars and 10 flags make 30 entries for each app.
void appendAppRecord(int slot, const App& app, SaveChanges& out) {
  for (const AppField& f : kFields) {
    if (f.kind != K::Flags) {
      out.emplace_back(appKey(slot, f.name), appFieldValue(app, f));
      continue;
    }
    const OneBased<int>& flags = appFlags(app, f);
    // A list shorter than the row's count is filled up with zeros, so no older flag stays in the
    // save at those keys.
    for (int i = 1; i <= f.count; ++i) out.emplace_back(appKey(slot, f.name, i), flags.has(i) ? flags[i] : 0);
  }
}

App readAppRecord(int slot, SaveChanges& writeBacks) {
  App app;
  for (const AppField& f : kFields) {
    if (f.kind != K::Flags) {
      readScalar(app, f, appKey(slot, f.name), writeBacks);
      continue;
    }
    OneBased<int>& flags = app.*std::get<OneBased<int> App::*>(f.member);
    // Sized before the loop so that flags[1] to flags[10] exist, even when the save holds none of
    // them.
    flags.assign(f.count, 0);
    for (int i = 1; i <= f.count; ++i) {
      const std::string key = appKey(slot, f.name, i);
      auto n = savedWhole(key, f.lo, f.hi);
      flags[i] = n ? static_cast<int>(*n) : static_cast<int>(fallbackOf(f));
      // The feature row does not ask for its fallback to be saved, so needsRepair alone decides
      // whether a flag is written back.
      if (needsRepair(key, flags[i])) writeBacks.emplace_back(key, flags[i]);
    }
  }
  return app;
}
