#pragma once
// Files in the app's documents folder, and the JSON the save store is written in.
// The game may rely on this:
// - documentPath() accepts only a plain file name (no folder parts, no "..", printable ASCII);
//   anything else gives "" and every call below refuses "". Nothing the game does with a name
//   read from a save can leave the documents folder.
// - replaceDocument() leaves either the old or the new content on disk, whole, whatever fails
//   and whenever the process dies.
// - The steps it takes go through FileSystem, which tests replace to make any of them fail.
#include <map>
#include <string>

#include "platform/value.h"

namespace files {

// The low-level steps, one virtual each so a test can fail any one of them.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual bool readAll(const std::string& path, std::string& out, std::string& error);
  // Create or truncate `path`, write `data`, flush it and fdatasync it, close it.
  virtual bool writeAndSync(const std::string& path, const std::string& data, std::string& error);
  virtual bool rename(const std::string& from, const std::string& to, std::string& error);
  virtual bool syncFolder(const std::string& folder, std::string& error);
  virtual bool remove(const std::string& path, std::string& error);
  virtual bool exists(const std::string& path);
};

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
