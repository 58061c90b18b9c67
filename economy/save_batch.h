#pragma once
// Keys written together in one rewrite of the save file. A settlement changes money, the app
// counters, the week's sales and the time stamp; written one by one, a process killed half-way
// could keep the money but not the new stamp, and pay the same absence again at the next start.
#include <string>
#include <utility>
#include <vector>

#include "platform/value.h"

class SaveBatch {
 public:
  void set(const std::string& key, const Value& value) { values_.emplace_back(key, value); }
  // Writes every key at once (nothing when empty); true when the file holds them.
  bool commit();
  bool empty() const { return values_.empty(); }

 private:
  std::vector<std::pair<std::string, Value>> values_;
};
