#pragma once
// Reading the coding screen the way a player looks at it: which symbol each key carries, the
// sequence to type, the odd one out of the grid. Shared by the making tests and the journey.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/drive/driver.h"

// The picture (or text) the visible object so named shows; "" when none is visible.
inline std::string fileOf(const std::string& name) {
  display::Object* o = driver::find(name);
  return o ? o->content() : "";
}

// The key that carries the symbol drawn from `file`.
inline std::string keyWith(const std::string& file) {
  for (int k = 1; k <= 8; ++k) {
    if (fileOf("key" + std::to_string(k) + "_symbol") == file) return "key" + std::to_string(k);
  }
  ADD_FAILURE() << "no key shows " << file;
  return "key1";
}

// A key whose symbol is not `file`.
inline std::string keyWithout(const std::string& file) {
  for (int k = 1; k <= 8; ++k) {
    std::string f = fileOf("key" + std::to_string(k) + "_symbol");
    if (!f.empty() && f != file) return "key" + std::to_string(k);
  }
  return "key1";
}

// The symbols of the sequence on show, in order (empty when a grid is on show instead).
inline std::vector<std::string> sequenceFiles() {
  std::vector<std::string> files;
  for (int i = 1; driver::find("sym" + std::to_string(i)); ++i)
    files.push_back(fileOf("sym" + std::to_string(i)));
  return files;
}

// The odd symbol of the grid on show: the one file that appears once.
inline std::string oddFile() {
  std::map<std::string, int> count;
  for (int c = 1; driver::find("cell" + std::to_string(c)); ++c) ++count[fileOf("cell" + std::to_string(c))];
  for (const auto& [file, n] : count) {
    if (n == 1) return file;
  }
  ADD_FAILURE() << "no odd one out on show";
  return "";
}
