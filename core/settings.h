#pragma once
// The save store: a flat map of keys to numbers and texts, held in memory and written whole to
// "settings.json" in the documents folder after every change. Keys follow the names of the
// game state: "sfx", "player.money", "player.daysales[3]", "player.apps[3].title",
// "player.apps[3].feature[2]".
//
// The file is replaced atomically (files::replaceDocument): whatever fails and whenever the
// process dies, a later load sees the old content or the new one, whole. When a write fails the
// old file stays, the store keeps the change in memory, and the next set rewrites everything.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

class Settings {
 public:
  static constexpr const char* kFileName = "settings.json";
  // An undecodable save is copied here before the game starts anew and overwrites it, and one
  // that cannot be read at all (over the size limit, say) is moved here, so a damaged, foreign
  // or oversized save can still be recovered by hand (ovrelund --decode-save).
  static constexpr const char* kUnreadableCopy = "settings-unreadable.json";
  // A load that normalises values the game refuses (a hand-edited name, negative money) first
  // keeps the file as it was read here. Only the first such original is kept: a later repair
  // leaves it, so what the player had before any repair can still be recovered.
  static constexpr const char* kBeforeRepairCopy = "settings-before-repair.json";

  // Reads the file into the store, replacing what it held. A missing file logs
  // "Couldn't load settings: " and the reason; a file that does not decode gives an empty store.
  // Temporary files left by a write that a crash cut short are removed first. Only a plain file
  // is read: anything else at that name (a pipe, a folder) is moved aside as an unreadable save.
  void load();
  // Called by a load before it writes `changes`: when one of them replaces a value the store
  // holds (one the game refuses, being normalised), the file as load() read it is copied to
  // kBeforeRepairCopy, unless an earlier repair's copy is there already.
  void keepBeforeRepair(const std::vector<std::pair<std::string, Value>>& changes);
  // The value under `key`; nothing when absent or before load.
  Value get(const std::string& key) const;
  // Stores the value (nothing removes the key) and rewrites the file. True when it was written.
  bool set(const std::string& key, const Value& value);
  // Several keys with one rewrite (the suspend handler's counters, whole app records).
  bool setMany(const std::vector<std::pair<std::string, Value>>& values);
  // Writes the whole store. True when the file now holds it.
  bool save();

  bool loaded() const { return loaded_; }
  // False after a write that failed, until one succeeds again.
  bool inSync() const { return inSync_; }
  const std::map<std::string, Value>& values() const { return values_; }
  // Empty and not loaded again; the file is not touched (a new game in tests and the driver).
  void reset();

  // What load() makes of a save file's bytes: the store it holds, or false when it does not
  // decode with the build's key (damaged, foreign, another build's, or no key in the build).
  static bool decode(const std::string& file, std::map<std::string, Value>& out);

 private:
  void put(const std::string& key, const Value& value);

  std::map<std::string, Value> values_;
  std::string original_;  // the file's bytes as load() read them
  bool loaded_ = false;
  bool inSync_ = true;
};

extern Settings settings;
