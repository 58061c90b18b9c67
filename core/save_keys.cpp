/*
 * Spells save keys from the inside out: an app key wraps a list key, which wraps a player key. The
 * overloads that take text join it unchecked, while those that take a member pointer first look
 * its name up in the record tables and throw when no table saves it. Both routes end in the same
 * string code, so they spell a field alike.
 */
#include "core/save_keys.h"

#include <stdexcept>

#include "core/app_record.h"
#include "core/player_record.h"

namespace {

constexpr std::string_view kPlayerPrefix = "player.";

const char* savedName(const PlayerMember& field) {
  if (const PlayerField* f = findPlayerField(field)) return f->name;
  throw std::logic_error("a save key for a field of player that no record table saves");
}

}  // namespace

std::string playerKey(std::string_view name) {
  std::string key(kPlayerPrefix);
  key += name;
  return key;
}

std::string playerKey(const PlayerMember& field) {
  return playerKey(savedName(field));
}

std::string listKey(std::string_view list, long long index) {
  std::string key(list);
  key += '[';
  key += std::to_string(index);
  key += ']';
  return key;
}

std::string listKey(const PlayerListMember& list, long long index) {
  const PlayerList* l = findPlayerList(list);
  if (!l) throw std::logic_error("a save key for a list of player that no record table saves");
  return listKey(playerKey(l->name), index);
}

std::string appKey(long long slot, std::string_view field) {
  std::string key = listKey(playerKey("apps"), slot);
  key += '.';
  key += field;
  return key;
}

std::string appKey(long long slot, std::string_view list, long long index) {
  return listKey(appKey(slot, list), index);
}

std::string appKey(long long slot, const AppMember& field) {
  const AppField* f = findAppField(field);
  // Flags are saved entry by entry and need an index, so they are refused here; the overload below
  // accepts only them.
  if (!f || f->kind == AppFieldKind::Flags)
    throw std::logic_error("a save key for a field of an app that the app record does not save as one value");
  return appKey(slot, f->name);
}

std::string appKey(long long slot, OneBased<int> App::*list, long long index) {
  const AppField* f = findAppField(AppMember(list));
  if (!f || f->kind != AppFieldKind::Flags)
    throw std::logic_error("a save key for a list of an app that the app record does not save");
  return appKey(slot, f->name, index);
}

// "player.money" gives "money" and "player.apps[3].title" gives "apps[3].title"; a key without the
// prefix, such as "sfx", gives nothing.
std::optional<std::string> playerKeyName(const std::string& key) {
  if (!key.starts_with(kPlayerPrefix)) return std::nullopt;
  return key.substr(kPlayerPrefix.size());
}
