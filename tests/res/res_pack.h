// Entry builders for resource-object tests: picture, animation and mask entries in the layouts
// the objects read, written into packs with PackWriter.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "pack/bytes.h"
#include "pack/pack_writer.h"

namespace res_test {
using Bytes = std::vector<uint8_t>;

struct Image {
  Placement at;
  uint16_t palette[256] = {};
  Bytes pixels;  // at.width x at.height, unless a test wants otherwise
};

inline Bytes PictureBytes(const char* tag, const Image& im) {
  Bytes b(tag, tag + 4);
  Append32(b, 0);
  for (int32_t v : {im.at.x, im.at.y, im.at.offsetX, im.at.offsetY, im.at.width, im.at.height}) Append32(b, static_cast<uint32_t>(v));
  for (uint16_t c : im.palette) {
    b.push_back(static_cast<uint8_t>(c));
    b.push_back(static_cast<uint8_t>(c >> 8));
  }
  b.insert(b.end(), im.pixels.begin(), im.pixels.end());
  return b;
}

// An animation descriptor over blocks already added.
inline Bytes AnimationBytes(const std::vector<BlockRef>& frames, uint32_t count) {
  Bytes b(8, 0);
  Append32(b, count);
  for (const BlockRef& f : frames) {
    Append32(b, f.offset);
    Append32(b, f.unpackedSize);
    Append32(b, f.storedSize);
  }
  return b;
}

// A mask entry; `inside(x, y)` gives the pixels of the region (bit 0).
template <class Inside>
Bytes MaskBytes(const Placement& at, uint32_t stride, const char* baseName, Inside inside, size_t rows) {
  Bytes b(8, 0);
  for (int32_t v : {at.x, at.y, at.offsetX, at.offsetY, at.width, at.height}) Append32(b, static_cast<uint32_t>(v));
  Append32(b, stride);
  char name[16] = {};
  std::memcpy(name, baseName, std::min<size_t>(16, std::strlen(baseName)));
  b.insert(b.end(), name, name + 16);
  for (size_t y = 0; y < rows; ++y) {
    Bytes row(stride, 0xFF);
    for (int x = 0; x < at.width && static_cast<uint32_t>(x / 8) < stride; ++x)
      if (inside(x, static_cast<int>(y))) row[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

}  // namespace res_test
