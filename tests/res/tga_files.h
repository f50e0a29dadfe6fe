// Builders of small TGA files for the tests: a header from its fields, and pixel data in the
// stored forms (raw rows in either order, run-length packets).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pack/bytes.h"

namespace tga_test {
using Bytes = std::vector<uint8_t>;

struct Header {
  uint8_t idLength = 0;
  uint8_t mapType = 0;
  uint8_t type = 2;
  uint16_t mapFirst = 0;
  uint16_t mapLength = 0;
  uint8_t mapBits = 0;
  uint16_t x = 0;
  uint16_t y = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 24;
  uint8_t descriptor = 0;
};

inline Bytes File(const Header& h, const Bytes& id, const Bytes& map, const Bytes& data) {
  Bytes b = {h.idLength, h.mapType, h.type};
  Append16(b, h.mapFirst);
  Append16(b, h.mapLength);
  b.push_back(h.mapBits);
  Append16(b, h.x);
  Append16(b, h.y);
  Append16(b, h.width);
  Append16(b, h.height);
  b.push_back(h.depth);
  b.push_back(h.descriptor);
  b.insert(b.end(), id.begin(), id.end());
  b.insert(b.end(), map.begin(), map.end());
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

// `pixels` holds rows top first, `bytes` per pixel; the result stores them bottom row first
// unless `topFirst`.
inline Bytes Rows(const Bytes& pixels, int width, int height, int bytes, bool topFirst) {
  Bytes out;
  const size_t row = static_cast<size_t>(width) * bytes;
  for (int r = 0; r < height; ++r) {
    const int from = topFirst ? r : height - 1 - r;
    out.insert(out.end(), pixels.begin() + from * row, pixels.begin() + (from + 1) * row);
  }
  return out;
}

// Run-length form of stored pixels: a run of equal pixels becomes a repeat packet, the rest raw
// packets, never crossing a row (as common writers do).
inline Bytes Rle(const Bytes& stored, int width, int height, int bytes) {
  Bytes out;
  auto same = [&](size_t a, size_t b) {
    for (int k = 0; k < bytes; ++k)
      if (stored[a * bytes + k] != stored[b * bytes + k]) return false;
    return true;
  };
  for (int r = 0; r < height; ++r) {
    size_t i = static_cast<size_t>(r) * width;
    const size_t end = i + width;
    while (i < end) {
      size_t run = 1;
      while (i + run < end && run < 128 && same(i, i + run)) ++run;
      if (run > 1) {
        out.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
        out.insert(out.end(), stored.begin() + i * bytes, stored.begin() + (i + 1) * bytes);
        i += run;
        continue;
      }
      size_t n = 1;
      while (i + n < end && n < 128 && !(i + n + 1 < end && same(i + n, i + n + 1))) ++n;
      out.push_back(static_cast<uint8_t>(n - 1));
      out.insert(out.end(), stored.begin() + i * bytes, stored.begin() + (i + n) * bytes);
      i += n;
    }
  }
  return out;
}

}  // namespace tga_test
