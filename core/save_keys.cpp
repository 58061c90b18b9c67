#include "core/save_keys.h"

std::string listKey(std::string_view list, long long index) {
  std::string key(list);
  key += '[';
  key += std::to_string(index);
  key += ']';
  return key;
}

std::string appKey(long long slot, std::string_view field) {
  std::string key = listKey("player.apps", slot);
  key += '.';
  key += field;
  return key;
}

std::string appKey(long long slot, std::string_view list, long long index) {
  return listKey(appKey(slot, list), index);
}
