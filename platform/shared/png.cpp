#include "platform/shared/png.h"

#include <cstdio>
#include <vector>

#include "platform/files.h"

// Only the two kinds of picture the game meets: its own art (PNG) and photos (JPEG too).
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image.h>
#include <stb_image_write.h>

namespace png {

namespace {
constexpr int kLargestSide = 4096;
constexpr int kLargestReadSide = 100000;

// Pictures come from the documents folder too, where anything may stand at an icon's name: only a
// plain file is opened, and never in a way that could wait (a named pipe).
struct PlainFile {
  explicit PlainFile(const std::string& path) {
    std::string ignored;
    f = files::openPlainFile(path, ignored);
  }
  ~PlainFile() {
    if (f) std::fclose(f);
  }
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;
  std::FILE* f = nullptr;
};

bool sizeOf(std::FILE* f, int& w, int& h) {
  int x = 0, y = 0, comp = 0;
  if (!stbi_info_from_file(f, &x, &y, &comp)) return false;
  if (x <= 0 || y <= 0 || x >= kLargestReadSide || y >= kLargestReadSide) return false;
  w = x;
  h = y;
  return true;
}

}  // namespace

bool readSize(const std::string& path, int& w, int& h) {
  PlainFile file(path);
  return file.f && sizeOf(file.f, w, h);
}

bool readRgba(const std::string& path, int& w, int& h, std::vector<unsigned char>& pixels) {
  int x = 0, y = 0, comp = 0;
  PlainFile file(path);
  if (!file.f || !sizeOf(file.f, x, y)) return false;
  unsigned char* data = stbi_load_from_file(file.f, &x, &y, &comp, 4);
  if (!data) return false;
  pixels.assign(data, data + static_cast<size_t>(x) * y * 4);
  stbi_image_free(data);
  w = x;
  h = y;
  return true;
}

bool writeRgba(const std::string& path, int w, int h, const unsigned char* pixels) {
  if (!pixels || w <= 0 || h <= 0 || w > kLargestSide || h > kLargestSide) return false;
  return stbi_write_png(path.c_str(), w, h, 4, pixels, w * 4) != 0;
}

bool writeInPlace(const std::string& path,
                  const std::function<bool(const std::string& part, std::string& error)>& write,
                  std::string& error) {
  std::string part = path + ".part";
  if (!write(part, error) || !files::fileSystem().rename(part, path, error)) {
    std::string ignored;
    files::fileSystem().remove(part, ignored);
    return false;
  }
  return true;
}

}  // namespace png
