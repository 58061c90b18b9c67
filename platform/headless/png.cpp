/*
 * Reads picture dimensions from PNG and JPEG headers without decoding pixels, and writes a uniform
 * grey PNG without a compression library. Reading picks the format by the first bytes; writing
 * builds the scanlines, wraps them in a zlib stream, then frames that as checksummed chunks.
 */
#include "platform/headless/png.h"

#include <array>
#include <cstdint>
#include <fstream>
#include <vector>

namespace png {

namespace {

uint32_t be32(const unsigned char* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

bool jpegSize(std::ifstream& in, int& w, int& h) {
  // Walk the markers to the first start-of-frame.
  in.seekg(2);
  // The bound ends the walk on a long run of segments that holds no frame header.
  for (int guard = 0; guard < 1000; ++guard) {
    unsigned char m[4];
    if (!in.read(reinterpret_cast<char*>(m), 4) || m[0] != 0xFF) return false;
    // The length is big-endian and counts its own two bytes, hence the minimum of 2 here and the
    // len - 2 skip below.
    int len = (m[2] << 8) | m[3];
    if (len < 2) return false;
    // C4, C8 and CC are left out: they lie in the same range but are not frame headers.
    if ((m[1] >= 0xC0 && m[1] <= 0xC3) || (m[1] >= 0xC5 && m[1] <= 0xC7) || (m[1] >= 0xC9 && m[1] <= 0xCB) ||
        (m[1] >= 0xCD && m[1] <= 0xCF)) {
      unsigned char f[5];
      if (!in.read(reinterpret_cast<char*>(f), 5)) return false;
      // f[0] is the sample precision; height comes before width.
      h = (f[1] << 8) | f[2];
      w = (f[3] << 8) | f[4];
      return w > 0 && h > 0;
    }
    in.seekg(len - 2, std::ios::cur);
  }
  return false;
}

// Returns the running value without the final inversion, which chunk() applies.
uint32_t crc(const unsigned char* data, size_t n, uint32_t c = 0xFFFFFFFFu) {
  static std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t v = i;
      for (int k = 0; k < 8; ++k) v = (v & 1) ? 0xEDB88320u ^ (v >> 1) : v >> 1;
      t[i] = v;
    }
    return t;
  }();
  for (size_t i = 0; i < n; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c;
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(v >> 24);
  out.push_back(v >> 16);
  out.push_back(v >> 8);
  out.push_back(v);
}

// The length covers the body alone, while the checksum covers type and body, so both are joined in
// tb first.
void chunk(std::vector<unsigned char>& out, const char* type, const std::vector<unsigned char>& body) {
  put32(out, static_cast<uint32_t>(body.size()));
  std::vector<unsigned char> tb(type, type + 4);
  tb.insert(tb.end(), body.begin(), body.end());
  out.insert(out.end(), tb.begin(), tb.end());
  put32(out, crc(tb.data(), tb.size()) ^ 0xFFFFFFFFu);
}

}  // namespace

bool readSize(const std::string& path, int& w, int& h) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[24];
  // Two bytes are enough to tell a JPEG, whose walk then continues from offset 2; a PNG needs the
  // full 24.
  if (!in.read(reinterpret_cast<char*>(head), 2)) return false;
  if (head[0] == 0xFF && head[1] == 0xD8) return jpegSize(in, w, h);
  if (!in.read(reinterpret_cast<char*>(head + 2), 22)) return false;
  static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  for (int i = 0; i < 8; ++i) {
    if (head[i] != sig[i]) return false;
  }
  // After the 8-byte signature, the first chunk's length and type, width sits at 16 and height at
  // 20.
  w = static_cast<int>(be32(head + 16));
  h = static_cast<int>(be32(head + 20));
  return w > 0 && h > 0 && w < 100000 && h < 100000;
}

bool writePlain(const std::string& path, int w, int h) {
  // The cap keeps the raw buffer to about 50 MB.
  if (w <= 0 || h <= 0 || w > 4096 || h > 4096) return false;
  // Raw scanlines (filter byte 0, RGB grey) in stored deflate blocks.
  std::vector<unsigned char> raw;
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);
    raw.insert(raw.end(), static_cast<size_t>(w) * 3, 0x80);
  }
  std::vector<unsigned char> z = {0x78, 0x01};
  size_t pos = 0;
  do {
    // A stored block holds at most 65535 bytes. A 200 x 200 picture has 200 * 601 = 120200 raw
    // bytes, so blocks of 65535 and 54665, the second flagged last.
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    // Length and its complement go low byte first, unlike the big-endian PNG fields.
    z.push_back(n & 0xFF);
    z.push_back(n >> 8);
    z.push_back(~n & 0xFF);
    z.push_back((~n >> 8) & 0xFF);
    z.insert(z.end(), raw.begin() + pos, raw.begin() + pos + n);
    pos += n;
  } while (pos < raw.size());
  // Adler-32 of the uncompressed bytes, which closes the zlib stream.
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, (b << 16) | a);
  std::vector<unsigned char> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, w);
  put32(ihdr, h);
  // 8 bits per sample, colour type 2 (RGB), then default compression, filter and no interlacing;
  // this must match the 3 bytes per pixel above.
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
  return static_cast<bool>(f);
}

}  // namespace png
