#pragma once
// The documents folder kept in memory for fuzzing: each input starts from a clean folder, no
// write waits for a disk, and every path the game touched can be checked afterwards.
#include <map>
#include <set>
#include <string>

#include "platform/files.h"

namespace fuzzing {

class MemoryFiles : public files::FileSystem {
 public:
  std::map<std::string, std::string> files;
  std::set<std::string> touched;  // every path written, renamed or removed

  bool readAll(const std::string& path, std::string& out, std::string& error) override {
    auto it = files.find(path);
    if (it == files.end()) {
      error = "cannot open " + path + ": No such file or directory";
      return false;
    }
    out = it->second;
    return true;
  }
  bool writeAndSync(const std::string& path, const std::string& data, std::string&) override {
    touched.insert(path);
    files[path] = data;
    return true;
  }
  bool rename(const std::string& from, const std::string& to, std::string& error) override {
    auto it = files.find(from);
    if (it == files.end()) {
      error = "cannot rename " + from;
      return false;
    }
    touched.insert(from);
    touched.insert(to);
    files[to] = std::move(it->second);
    files.erase(from);
    return true;
  }
  bool syncFolder(const std::string&, std::string&) override { return true; }
  bool remove(const std::string& path, std::string& error) override {
    touched.insert(path);
    if (files.erase(path) == 0) {
      error = "cannot remove " + path;
      return false;
    }
    return true;
  }
  bool exists(const std::string& path) override { return files.count(path) != 0; }

  void clear() {
    files.clear();
    touched.clear();
  }
};

}  // namespace fuzzing
