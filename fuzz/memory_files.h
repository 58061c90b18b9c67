/*
 * A map from full path to contents stands in for the disk. A save takes two calls: writeTemporary
 * stores the bytes under a temporary name, then rename moves them over the target. Changes also
 * note their paths in a set, even a remove that finds nothing, while reads, lookups and a failed
 * rename leave it alone.
 */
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
  bool writeTemporary(const std::string& target, const std::string& data, std::string& temp,
                      std::string&) override {
    // The remainder keeps the number at six digits: the first name ends in 100001, and after
    // 999999 comes 100000.
    temp = target + ".tmp-" + std::to_string(100000 + ++temporaries_ % 900000);
    touched.insert(temp);
    files[temp] = data;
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
    // Adding a key to a std::map leaves iterators valid, so the source entry can still be read
    // here; an existing target is overwritten.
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
  void removeStaleTemporaries(const std::string& folder) override {
    for (auto it = files.begin(); it != files.end();) {
      const std::string& path = it->first;
      // Takes direct children only: for folder /a, /a/x passes, /ab/x fails the slash test and
      // /a/b/x has a slash too many.
      bool inFolder = path.size() > folder.size() + 1 && path.compare(0, folder.size(), folder) == 0 &&
                      path[folder.size()] == '/' && path.find('/', folder.size() + 1) == std::string::npos;
      if (inFolder && files::isTemporaryName(path.substr(folder.size() + 1))) {
        touched.insert(path);
        it = files.erase(it);
      } else {
        ++it;
      }
    }
  }
  bool exists(const std::string& path) override { return files.count(path) != 0; }

  void clear() {
    files.clear();
    touched.clear();
  }

 private:
  // Not reset by clear(), so numbering runs on from one input to the next.
  unsigned temporaries_ = 0;
};

}  // namespace fuzzing
