// TgaImage: reads uncompressed and run-length TGA files into display pixels (true colour) or
// palette indices with a 256-colour map (8-bit files), refusing anything it cannot read safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "gfx/blit.h"
#include "gfx/pixel_layout.h"

namespace tga_limits {
constexpr uint32_t kMaxPixels = 32u << 20;        // width x height of one picture
constexpr uint64_t kMaxFileBytes = 256ull << 20;  // what Read loads into memory
}  // namespace tga_limits

class TgaImage {
 public:
  static constexpr int kHeaderSize = 18;

  TgaImage() = default;
  ~TgaImage() = default;
  TgaImage(const TgaImage&) = delete;
  TgaImage& operator=(const TgaImage&) = delete;

  // 1 on success, 0 when the file is missing, unsupported or damaged (nothing of it is kept then
  // but the header). Pixels and the colour map come out in `layout`.
  int Read(const char* path, const PixelLayout& layout);
  // The same from bytes already in memory (the fuzz target and Read share it).
  int ReadBytes(const uint8_t* data, size_t size, const PixelLayout& layout);
  // Frees every buffer and zeroes the header.
  void Free();

  bool HasPixels() const { return pixels16 || indices; }
  // True when the result is 8-bit indices with `colourMap`; false for 16-bit display pixels.
  bool IsIndexed() const { return indices != nullptr; }
  int Width() const { return placement.width; }
  int Height() const { return placement.height; }
  int Depth() const { return header[16]; }
  int ImageType() const { return header[2]; }

  std::string fileName;
  // width x height x 2 for true-colour results, width x height for indexed ones.
  uint32_t pixelByteCount = 0;
  // Row-major, top row first: 16-bit display pixels (true colour) or 8-bit indices.
  std::unique_ptr<uint16_t[]> pixels16;
  std::unique_ptr<uint8_t[]> indices;
  // 256 display colours for indexed results, else none.
  std::unique_ptr<uint16_t[]> colourMap;
  // One alpha byte per pixel, 32-bit files only.
  std::unique_ptr<uint8_t[]> alphaMask;
  // The picture at full precision, 3 bytes red, green, blue per pixel (the 256-colour reduction
  // works from these, not from the 16-bit pixels).
  std::unique_ptr<uint8_t[]> rgb;
  uint8_t header[kHeaderSize] = {};
  Placement placement;
};
