#pragma once
// Pictures on disk for every backend: a picture's size from its header, its pixels, and PNG
// writing. stb does the work.
#include <functional>
#include <string>
#include <vector>

namespace png {

// Width and height of a PNG or JPEG file; false when the file is neither or is cut short.
bool readSize(const std::string& path, int& w, int& h);
// The pixels of a PNG or JPEG file as RGBA (4 bytes each, rows top to bottom); false when it
// cannot be read.
bool readRgba(const std::string& path, int& w, int& h, std::vector<unsigned char>& pixels);
// A PNG of w x h RGBA pixels (4 bytes each, rows top to bottom, no padding).
bool writeRgba(const std::string& path, int w, int h, const unsigned char* pixels);
// Writes a picture with `write` beside `path` (`part` names that file) and moves it over, so a
// reader never meets half a picture. On failure nothing is left beside it and `error` says why
// (`write` may say it first).
bool writeInPlace(const std::string& path,
                  const std::function<bool(const std::string& part, std::string& error)>& write,
                  std::string& error);

}  // namespace png
