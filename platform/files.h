#pragma once
// Files in the app's documents folder, and the JSON the save store is written in.
// The game may rely on this:
// - documentPath() accepts only a plain file name (no folder parts, no "..", printable ASCII);
//   anything else gives "" and every call below refuses "". Nothing the game does with a name
//   read from a save can leave the documents folder.
// - replaceDocument() leaves either the old or the new content on disk, whole, whatever fails
//   and whenever the process dies. Its temporary file is always a new one of its own: a planted
//   file or link of any name is never written to or through.
// - The steps it takes go through FileSystem, which tests replace to make any of them fail.
#include <cstdio>
#include <map>
#include <string>

#include "platform/value.h"

namespace files {

// The low-level steps, one virtual each so a test can fail any one of them.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Reads a plain file whole (see openPlainFile); anything else at `path` is refused.
  virtual bool readAll(const std::string& path, std::string& out, std::string& error);
  // Create a new file beside `target`, named after it with ".tmp-" and six letters of its own,
  // exclusively (a file or link already there is never reused or followed), mode 0600; write
  // `data`, fdatasync it, close it. `temp` gets its path as soon as it exists.
  virtual bool writeTemporary(const std::string& target, const std::string& data, std::string& temp,
                              std::string& error);
  virtual bool rename(const std::string& from, const std::string& to, std::string& error);
  virtual bool syncFolder(const std::string& folder, std::string& error);
  virtual bool remove(const std::string& path, std::string& error);
  // Removes the temporary files a process that died mid-write left in `folder`: plain files of
  // the name writeTemporary gives, nothing else, never through a link.
  virtual void removeStaleTemporaries(const std::string& folder);
  virtual bool exists(const std::string& path);
};

// Opens a file for reading only when it is a plain file, without ever blocking: a named pipe, a
// device or a folder of that name is refused. The picture readers of the backends open the
// documents folder's icons through this. nullptr, with `error` saying why, when refused.
std::FILE* openPlainFile(const std::string& path, std::string& error);

// A temporary file's name: its target's name, ".tmp-" and six letters or digits; nothing else in
// the folder is ever taken for one.
bool isTemporaryName(const std::string& name);

FileSystem& fileSystem();
void setFileSystem(FileSystem* fs);  // nullptr: the real one

void setDocumentsFolder(const std::string& folder);
const std::string& documentsFolder();
// Full path of a file in the documents folder, or "" when `name` is not a plain file name.
std::string documentPath(const std::string& name);
// The rule documentPath applies: one file name, no folder parts, printable ASCII.
bool isPlainName(const std::string& name);

bool readDocument(const std::string& name, std::string& out, std::string& error);
// Temporary file in the same folder, written and synced, renamed over `name`, folder synced.
// On failure the old file is untouched and the temporary file removed.
bool replaceDocument(const std::string& name, const std::string& data, std::string& error);
// The same procedure for a file anywhere (the developer tools write saves outside the folder).
bool replaceFile(const std::string& path, const std::string& data, std::string& error);
bool removeDocument(const std::string& name, std::string& error);
// Renames one document over another (the old one goes), folder synced.
bool moveDocument(const std::string& from, const std::string& to, std::string& error);
// What writes cut short by a crash left in the documents folder; the save store clears it at load.
void removeStaleTemporaries();
bool documentExists(const std::string& name);

// Read-only files shipped with the game (assets/), relative to the resource folder.
void setResourceFolder(const std::string& folder);
const std::string& resourceFolder();
std::string resourcePath(const std::string& name);

}  // namespace files

namespace json {

// A flat JSON object of numbers and texts. Whole numbers are written without a fraction.
std::string encodeFlat(const std::map<std::string, Value>& values);
// The same, one member per line, for people reading or editing a save by hand.
std::string encodeFlatPretty(const std::map<std::string, Value>& values);
// False when `text` is not one JSON object; members that are not a number or a text are skipped.
bool decodeFlat(const std::string& text, std::map<std::string, Value>& out);

}  // namespace json
