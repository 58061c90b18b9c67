// The documents folder, the atomic file replacement the save store relies on, and the flat JSON
// the store is written in.
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <vector>

namespace files {
namespace {

// No save file the game writes comes near this; a bigger file is not ours and is refused
// rather than read into memory.
constexpr std::size_t kMaxReadBytes = 64u << 20;
constexpr std::size_t kMaxNameLength = 255;

std::string systemReason(const std::string& what, const std::string& path) {
  return what + " " + path + ": " + std::strerror(errno);
}

FileSystem realFileSystem;
FileSystem* current = &realFileSystem;
std::string documents;
std::string resources;

std::string folderOf(const std::string& path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string joinPath(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

constexpr const char* kTemporaryMark = ".tmp-";
constexpr std::size_t kUniqueLetters = 6;

bool writeAll(int fd, const std::string& data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

// Never blocks: opening a named pipe that nobody writes to would otherwise wait for a writer for
// ever, and reading a device would not end. Only a plain file gets past the check.
int openPlain(const std::string& path, struct stat& st, std::string& error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = systemReason("cannot open", path);
    return -1;
  }
  if (::fstat(fd, &st) != 0) {
    error = systemReason("cannot read", path);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(st.st_mode)) {
    error = "not a plain file: " + path;
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

std::FILE* openPlainFile(const std::string& path, std::string& error) {
  struct stat st {};
  int fd = openPlain(path, st, error);
  if (fd < 0) return nullptr;
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) {
    error = systemReason("cannot open", path);
    ::close(fd);
  }
  return f;
}

bool FileSystem::readAll(const std::string& path, std::string& out, std::string& error) {
  struct stat st {};
  int fd = openPlain(path, st, error);
  if (fd < 0) return false;
  if (st.st_size > static_cast<off_t>(kMaxReadBytes)) {
    error = "file too large: " + path;
    ::close(fd);
    return false;
  }
  std::string data;
  char buffer[16384];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = systemReason("cannot read", path);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    if (data.size() + static_cast<std::size_t>(n) > kMaxReadBytes) {
      error = "file too large: " + path;
      ::close(fd);
      return false;
    }
    data.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  out = std::move(data);
  return true;
}

bool FileSystem::writeTemporary(const std::string& target, const std::string& data, std::string& temp,
                                std::string& error) {
  // A new file of a name nobody could have guessed, created exclusively: a file or a link that
  // is already there is never written to or through. mkostemp creates it with mode 0600.
  std::string name = target + kTemporaryMark + std::string(kUniqueLetters, 'X');
  int fd = ::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    error = systemReason("cannot create", name);
    return false;
  }
  temp = name;
  if (!writeAll(fd, data)) {
    error = systemReason("cannot write", temp);
    ::close(fd);
    return false;
  }
  if (::fdatasync(fd) != 0) {
    error = systemReason("cannot sync", temp);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error = systemReason("cannot close", temp);
    return false;
  }
  return true;
}

bool FileSystem::rename(const std::string& from, const std::string& to, std::string& error) {
  if (::rename(from.c_str(), to.c_str()) != 0) {
    error = systemReason("cannot rename to " + to + ":", from);
    return false;
  }
  return true;
}

bool FileSystem::syncFolder(const std::string& folder, std::string& error) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    error = systemReason("cannot open folder", folder);
    return false;
  }
  bool ok = ::fsync(fd) == 0;
  if (!ok) error = systemReason("cannot sync folder", folder);
  ::close(fd);
  return ok;
}

bool FileSystem::remove(const std::string& path, std::string& error) {
  if (::unlink(path.c_str()) != 0) {
    error = systemReason("cannot remove", path);
    return false;
  }
  return true;
}

void FileSystem::removeStaleTemporaries(const std::string& folder) {
  int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  DIR* listing = ::fdopendir(dir);
  if (!listing) {
    ::close(dir);
    return;
  }
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(listing)) {
    std::string name = entry->d_name;
    struct stat st {};
    // Only plain files: a link of that name is left alone, and never followed.
    if (isTemporaryName(name) && ::fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 &&
        S_ISREG(st.st_mode)) {
      stale.push_back(name);
    }
  }
  for (const auto& name : stale) ::unlinkat(dir, name.c_str(), 0);
  ::closedir(listing);
}

bool FileSystem::exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool isTemporaryName(const std::string& name) {
  auto mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return false;
  std::size_t start = mark + std::strlen(kTemporaryMark);
  if (name.size() != start + kUniqueLetters) return false;
  for (std::size_t i = start; i < name.size(); ++i) {
    char c = name[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

FileSystem& fileSystem() {
  return *current;
}
void setFileSystem(FileSystem* fs) {
  current = fs ? fs : &realFileSystem;
}

void setDocumentsFolder(const std::string& folder) {
  documents = folder;
}
const std::string& documentsFolder() {
  return documents;
}

bool isPlainName(const std::string& name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  if (name.find("..") != std::string::npos) return false;
  if (name == ".") return false;
  for (unsigned char c : name) {
    if (c < 32 || c > 126 || c == '/' || c == '\\') return false;
  }
  return true;
}

std::string documentPath(const std::string& name) {
  if (documents.empty() || !isPlainName(name)) return "";
  return joinPath(documents, name);
}

bool readDocument(const std::string& name, std::string& out, std::string& error) {
  std::string path = documentPath(name);
  if (path.empty()) {
    error = "not a plain file name: " + name;
    return false;
  }
  return fileSystem().readAll(path, out, error);
}

bool replaceFile(const std::string& path, const std::string& data, std::string& error) {
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  FileSystem& fs = fileSystem();
  // The temporary file sits beside the target, so the rename never crosses a file system and
  // either the old or the new content is what a later reader finds.
  std::string temp;
  if (!fs.writeTemporary(path, data, temp, error)) {
    std::string ignored;
    if (!temp.empty()) fs.remove(temp, ignored);
    return false;
  }
  if (!fs.rename(temp, path, error)) {
    std::string ignored;
    fs.remove(temp, ignored);
    return false;
  }
  return fs.syncFolder(folderOf(path), error);
}

bool replaceDocument(const std::string& name, const std::string& data, std::string& error) {
  std::string path = documentPath(name);
  if (path.empty()) {
    error = "not a plain file name: " + name;
    return false;
  }
  return replaceFile(path, data, error);
}

bool removeDocument(const std::string& name, std::string& error) {
  std::string path = documentPath(name);
  if (path.empty()) {
    error = "not a plain file name: " + name;
    return false;
  }
  return fileSystem().remove(path, error);
}

bool moveDocument(const std::string& from, const std::string& to, std::string& error) {
  std::string source = documentPath(from), target = documentPath(to);
  if (source.empty() || target.empty()) {
    error = "not a plain file name: " + (source.empty() ? from : to);
    return false;
  }
  FileSystem& fs = fileSystem();
  return fs.rename(source, target, error) && fs.syncFolder(documents, error);
}

void removeStaleTemporaries() {
  if (!documents.empty()) fileSystem().removeStaleTemporaries(documents);
}

bool documentExists(const std::string& name) {
  std::string path = documentPath(name);
  return !path.empty() && fileSystem().exists(path);
}

void setResourceFolder(const std::string& folder) {
  resources = folder;
}
const std::string& resourceFolder() {
  return resources;
}

std::string resourcePath(const std::string& name) {
  // Resource names have folder parts ("art/icon_next.png") but never climb out of the folder.
  if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return "";
  return joinPath(resources.empty() ? std::string(".") : resources, name);
}

}  // namespace files

namespace json {
namespace {

// Doubles hold every whole number up to 2^53 exactly; those are written as integers.
constexpr double kExactWhole = 9007199254740992.0;

// The save store is rewritten on every change, so the common case is kept cheap: keys and most
// texts are plain printable ASCII and go out as they are; anything else is escaped by the JSON
// library (ASCII only, so every text survives the save file's printable-character scramble;
// bytes that are not UTF-8 are replaced rather than thrown on).
void appendString(std::string& out, const std::string& text) {
  bool plain = true;
  for (unsigned char c : text) {
    if (c < 32 || c > 126 || c == '"' || c == '\\') {
      plain = false;
      break;
    }
  }
  if (plain) {
    out.push_back('"');
    out.append(text);
    out.push_back('"');
  } else {
    out.append(nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace));
  }
}

void appendNumber(std::string& out, double n) {
  if (n == std::floor(n) && std::fabs(n) <= kExactWhole) {
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(n));
    out.append(buffer, end);
  } else {
    out.append(nlohmann::json(n).dump());
  }
}

std::string encode(const std::map<std::string, Value>& values, bool pretty) {
  std::string out;
  out.reserve(values.size() * 32 + 2);
  out.push_back('{');
  bool first = true;
  for (const auto& [key, value] : values) {
    if (value.isNothing() || (value.isNumber() && !std::isfinite(value.number()))) continue;
    if (!first) out.push_back(',');
    first = false;
    if (pretty) out.append("\n  ");
    appendString(out, key);
    out.append(pretty ? ": " : ":");
    if (value.isText()) {
      appendString(out, value.text());
    } else {
      appendNumber(out, value.number());
    }
  }
  if (pretty && !first) out.push_back('\n');
  out.push_back('}');
  return out;
}

}  // namespace

std::string encodeFlat(const std::map<std::string, Value>& values) {
  return encode(values, false);
}

std::string encodeFlatPretty(const std::map<std::string, Value>& values) {
  return encode(values, true) + "\n";
}

bool decodeFlat(const std::string& text, std::map<std::string, Value>& out) {
  nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) return false;
  std::map<std::string, Value> result;
  for (auto it = parsed.begin(); it != parsed.end(); ++it) {
    const auto& v = it.value();
    if (v.is_string()) {
      result[it.key()] = Value(v.get<std::string>());
    } else if (v.is_number()) {
      double n = v.get<double>();
      if (std::isfinite(n)) result[it.key()] = Value(n);
    }
  }
  out = std::move(result);
  return true;
}

}  // namespace json
