// The shipped assets as the art generator lists them, and a reader for PNG sizes.
// Other tests can ask whether a file the game names is shipped: assetManifest().count("art/x.png").
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

namespace assets_test {

inline std::filesystem::path sourceDir() {
  return OVRELUND_SOURCE_DIR;
}
inline std::filesystem::path assetsDir() {
  return sourceDir() / "assets";
}

// Every image file the generator makes, by the name the game uses ("art/icon_okay.png", "load_bg.png").
inline std::set<std::string> assetManifest() {
  std::set<std::string> names;
  std::ifstream in(sourceDir() / "tools" / "art" / "manifest.txt");
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] != '#') names.insert(line);
  }
  return names;
}

// "art/x.png" -> "art/x_2x.png" (k = 2), the high-resolution twin the display picks at scale 2
// and 3, or "art/x_4x.png" (k = 4), the one it picks from scale 4.
inline std::string scaledName(const std::string& name, int k) {
  return name.substr(0, name.size() - 4) + "_" + std::to_string(k) + "x.png";
}

struct PixelSize {
  std::uint32_t width = 0, height = 0;
  bool operator==(const PixelSize&) const = default;
};

// Width and height from the IHDR chunk (bytes 16..23, big-endian); nothing for a file that is not a PNG.
inline std::optional<PixelSize> pngSize(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  for (int i = 0; i < 8; ++i)
    if (head[i] != signature[i]) return std::nullopt;
  if (head[12] != 'I' || head[13] != 'H' || head[14] != 'D' || head[15] != 'R') return std::nullopt;
  auto be32 = [&](int at) {
    return std::uint32_t(head[at]) << 24 | std::uint32_t(head[at + 1]) << 16 |
           std::uint32_t(head[at + 2]) << 8 | std::uint32_t(head[at + 3]);
  };
  return PixelSize{be32(16), be32(20)};
}

}  // namespace assets_test
