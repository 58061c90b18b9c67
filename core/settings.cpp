#include "core/settings.h"

#include "core/save_scramble.h"
#include "platform/files.h"
#include "platform/log.h"

Settings settings;

void Settings::load() {
  values_.clear();
  original_.clear();
  loaded_ = true;
  inSync_ = true;
  files::removeStaleTemporaries();
  std::string file, error;
  if (!files::readDocument(kFileName, file, error)) {
    debuglog::print("Couldn't load settings: " + error);
    // A save that is there but cannot be read (too large, no permission) would be replaced by
    // the first set of the new game: it goes aside whole, unread, as an undecodable one does.
    std::string ignored;
    if (files::documentExists(kFileName)) files::moveDocument(kFileName, kUnreadableCopy, ignored);
    return;
  }
  if (!saveKeyFromConfig()) {
    debuglog::print("Couldn't load settings: no save key in the settings of the build");
    return;
  }
  std::map<std::string, Value> decoded;
  if (decode(file, decoded)) {
    values_ = std::move(decoded);
    original_ = std::move(file);
    return;
  }
  // The game now starts anew and its first set overwrites this file; keep the old bytes aside.
  std::string ignored;
  files::replaceDocument(kUnreadableCopy, file, ignored);
}

void Settings::keepBeforeRepair(const std::vector<std::pair<std::string, Value>>& changes) {
  bool replacing = false;
  for (const auto& change : changes) replacing = replacing || !get(change.first).isNothing();
  if (!replacing || original_.empty() || files::documentExists(kBeforeRepairCopy)) return;
  std::string error;
  if (!files::replaceDocument(kBeforeRepairCopy, original_, error))
    debuglog::print("Couldn't keep the save before its repair: " + error);
}

bool Settings::decode(const std::string& file, std::map<std::string, Value>& out) {
  auto key = saveKeyFromConfig();
  return key && json::decodeFlat(openSave(file, *key), out);
}

Value Settings::get(const std::string& key) const {
  if (!loaded_) return Value();
  auto it = values_.find(key);
  return it == values_.end() ? Value() : it->second;
}

void Settings::put(const std::string& key, const Value& value) {
  if (value.isNothing()) {
    values_.erase(key);
  } else {
    values_[key] = value;
  }
}

bool Settings::set(const std::string& key, const Value& value) {
  put(key, value);
  return save();
}

bool Settings::setMany(const std::vector<std::pair<std::string, Value>>& values) {
  for (const auto& [key, value] : values) put(key, value);
  return save();
}

bool Settings::save() {
  // Writing before the file was read would replace a saved game with a nearly empty store.
  if (!loaded_) {
    debuglog::print("Couldn't save settings: the store was not loaded yet");
    inSync_ = false;
    return false;
  }
  auto key = saveKeyFromConfig();
  if (!key) {
    debuglog::print("Couldn't save settings: no save key in the settings of the build");
    inSync_ = false;
    return false;
  }
  std::string error;
  if (!files::replaceDocument(kFileName, sealSave(json::encodeFlat(values_), *key), error)) {
    debuglog::print("Couldn't save settings: " + error);
    inSync_ = false;
    return false;
  }
  inSync_ = true;
  return true;
}

void Settings::reset() {
  values_.clear();
  original_.clear();
  loaded_ = false;
  inSync_ = true;
}
