// TGA reading. The whole file is read into memory and every size is checked against it before a
// buffer is made, so a damaged file is refused like a missing one. What we read beyond the plain
// 256-entry map of the oldest writers: colour maps of any length, first index and entry size
// (15, 16, 24, 32 bits), run-length packets that cross rows, and right-to-left rows (descriptor
// bit 4), so that a file shows the way its header says.
#include "res/tga_image.h"

#include <cstring>
#include <new>

#include "gfx/pixel_layout.h"
#include "pack/bytes.h"
#include "platform/files.h"

namespace {

enum class Kind { TrueColour, Mapped, Grey };

// An 8-bit channel from a 5-bit one, as the 16-bit display pixel sees it (the top bits).
uint8_t Top5(unsigned c5) { return static_cast<uint8_t>(c5 << 3); }
// The same channel at full range, for the colour reduction.
uint8_t Full5(unsigned c5) { return static_cast<uint8_t>(c5 << 3 | c5 >> 2); }

// Decodes `count` pixels of `bytes` each in storage order into `out`. Raw data must hold them all;
// a run-length stream is read packet by packet, packets may cross rows, and the part of a packet
// past the last pixel is dropped. False when the data end too early.
bool DecodeLinear(const uint8_t* src, size_t srcSize, bool rle, size_t count, int bytes, uint8_t* out) {
  const size_t b = static_cast<size_t>(bytes);
  if (!rle) {
    if (srcSize / b < count) return false;
    std::memcpy(out, src, count * b);
    return true;
  }
  const uint8_t* p = src;
  const uint8_t* end = src + srcSize;
  size_t done = 0;
  while (done < count) {
    if (p == end) return false;
    const uint8_t h = *p++;
    const size_t packet = (h & 0x7Fu) + 1;
    const size_t take = packet < count - done ? packet : count - done;
    if (h & 0x80) {
      if (static_cast<size_t>(end - p) < b) return false;
      uint8_t* o = out + done * b;
      for (size_t k = 0; k < take; ++k, o += b) std::memcpy(o, p, b);
      p += b;
    } else {
      if (static_cast<size_t>(end - p) / b < take) return false;
      std::memcpy(out + done * b, p, take * b);
      const size_t skip = packet * b;
      p += skip < static_cast<size_t>(end - p) ? skip : static_cast<size_t>(end - p);
    }
    done += take;
  }
  return true;
}

// The most pixels `size` bytes can describe: raw needs `bytes` per pixel; a run packet of
// 1 + bytes gives at most 128.
uint64_t MostPixels(size_t size, bool rle, int bytes) {
  if (!rle) return size / static_cast<size_t>(bytes);
  return (static_cast<uint64_t>(size) / (1 + bytes) + 1) * 128;
}

}  // namespace

void TgaImage::Free() {
  pixelByteCount = 0;
  pixels16.reset();
  indices.reset();
  colourMap.reset();
  alphaMask.reset();
  rgb.reset();
  std::memset(header, 0, sizeof header);
  placement = Placement{};
}

int TgaImage::Read(const char* path, const PixelLayout& layout) {
  Free();
  fileName = path ? path : "";
  if (!path) return 0;
  std::string bytes;
  if (!ReadWholeFile(path, tga_limits::kMaxFileBytes, bytes)) return 0;
  return ReadBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), layout);
}

int TgaImage::ReadBytes(const uint8_t* data, size_t size, const PixelLayout& layout) {
  Free();
  if (!data || size < kHeaderSize) return 0;
  std::memcpy(header, data, kHeaderSize);
  const unsigned idLength = header[0];
  const unsigned mapType = header[1];
  const unsigned type = header[2];
  const unsigned mapFirst = ReadLe16(header + 3);
  const unsigned mapLength = ReadLe16(header + 5);
  const unsigned mapBits = header[7];
  const int width = ReadLe16(header + 12);
  const int height = ReadLe16(header + 14);
  const unsigned depth = header[16];
  const bool topFirst = header[17] & 0x20;
  const bool rightToLeft = header[17] & 0x10;

  size_t pos = kHeaderSize;
  if (idLength > size - pos) return 0;
  pos += idLength;

  // The colour map's bytes must be there even when the image does not use them.
  const uint8_t* map = nullptr;
  const size_t mapEntryBytes = (mapBits + 7) / 8;
  if (mapType != 0) {
    const size_t mapBytes = static_cast<size_t>(mapLength) * mapEntryBytes;
    if (mapBytes > size - pos) return 0;
    map = data + pos;
    pos += mapBytes;
  }

  Kind kind;
  if ((depth == 32 || depth == 24 || depth == 16) && (type == 2 || type == 10)) {
    kind = Kind::TrueColour;
  } else if (depth == 8 && (type == 1 || type == 9)) {
    kind = Kind::Mapped;
    const bool usableMap = map && mapLength > 0 &&
                           (mapBits == 15 || mapBits == 16 || mapBits == 24 || mapBits == 32);
    if (!usableMap) return 0;
  } else if (depth == 8 && (type == 3 || type == 11)) {
    kind = Kind::Grey;
  } else {
    return 0;
  }

  const int bytesPerPixel = static_cast<int>(depth / 8);
  const bool rle = type >= 9;
  const uint64_t count = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
  if (count == 0 || count > tga_limits::kMaxPixels) return 0;
  if (count > MostPixels(size - pos, rle, bytesPerPixel)) return 0;

  const size_t n = static_cast<size_t>(count);
  const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
  std::unique_ptr<uint8_t[]> stored(new (std::nothrow) uint8_t[n * bytesPerPixel]);
  if (!stored) return 0;
  if (!DecodeLinear(data + pos, size - pos, rle, n, bytesPerPixel, stored.get())) return 0;

  // Into top-first, left-to-right order.
  std::unique_ptr<uint8_t[]> ordered(new (std::nothrow) uint8_t[n * bytesPerPixel]);
  if (!ordered) return 0;
  for (int r = 0; r < height; ++r) {
    const uint8_t* from = stored.get() + static_cast<size_t>(r) * rowBytes;
    uint8_t* to = ordered.get() + static_cast<size_t>(topFirst ? r : height - 1 - r) * rowBytes;
    if (!rightToLeft) {
      std::memcpy(to, from, rowBytes);
    } else {
      for (int c = 0; c < width; ++c)
        std::memcpy(to + static_cast<size_t>(width - 1 - c) * bytesPerPixel, from + static_cast<size_t>(c) * bytesPerPixel,
                    static_cast<size_t>(bytesPerPixel));
    }
  }
  stored.reset();

  std::unique_ptr<uint8_t[]> full(new (std::nothrow) uint8_t[n * 3]);
  if (!full) return 0;
  const uint8_t* s = ordered.get();

  if (kind == Kind::TrueColour) {
    std::unique_ptr<uint16_t[]> out(new (std::nothrow) uint16_t[n]);
    std::unique_ptr<uint8_t[]> alpha;
    if (depth == 32) alpha.reset(new (std::nothrow) uint8_t[n]);
    if (!out || (depth == 32 && !alpha)) return 0;
    for (size_t i = 0; i < n; ++i, s += bytesPerPixel) {
      uint8_t r, g, b;
      if (depth == 16) {
        const unsigned v = ReadLe16(s);
        const unsigned r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
        out[i] = MakeColour(layout, Top5(r5), Top5(g5), Top5(b5));
        r = Full5(r5);
        g = Full5(g5);
        b = Full5(b5);
      } else {
        b = s[0];
        g = s[1];
        r = s[2];
        out[i] = MakeColour(layout, r, g, b);
        if (alpha) alpha[i] = s[3];
      }
      full[i * 3] = r;
      full[i * 3 + 1] = g;
      full[i * 3 + 2] = b;
    }
    pixels16 = std::move(out);
    alphaMask = std::move(alpha);
    pixelByteCount = static_cast<uint32_t>(n * 2);
  } else {
    std::unique_ptr<uint16_t[]> cmap(new (std::nothrow) uint16_t[256]);
    if (!cmap) return 0;
    uint8_t mapRgb[256][3] = {};
    if (kind == Kind::Grey) {
      for (int i = 0; i < 256; ++i) {
        cmap[i] = MakeColour(layout, i, i, i);
        mapRgb[i][0] = mapRgb[i][1] = mapRgb[i][2] = static_cast<uint8_t>(i);
      }
    } else {
      // Entry k of the map is index mapFirst + k; indices the map does not cover stay black.
      for (int i = 0; i < 256; ++i) cmap[i] = 0;
      for (unsigned k = 0; k < mapLength && mapFirst + k < 256; ++k) {
        const uint8_t* e = map + k * mapEntryBytes;
        uint8_t* c = mapRgb[mapFirst + k];
        if (mapEntryBytes == 2) {
          const unsigned v = ReadLe16(e);
          const unsigned r5 = (v >> 10) & 31, g5 = (v >> 5) & 31, b5 = v & 31;
          cmap[mapFirst + k] = MakeColour(layout, Top5(r5), Top5(g5), Top5(b5));
          c[0] = Full5(r5);
          c[1] = Full5(g5);
          c[2] = Full5(b5);
        } else {
          c[0] = e[2];
          c[1] = e[1];
          c[2] = e[0];
          cmap[mapFirst + k] = MakeColour(layout, c[0], c[1], c[2]);
        }
      }
    }
    for (size_t i = 0; i < n; ++i) std::memcpy(&full[i * 3], mapRgb[s[i]], 3);
    indices = std::move(ordered);
    colourMap = std::move(cmap);
    pixelByteCount = static_cast<uint32_t>(n);
  }
  rgb = std::move(full);

  const int32_t xOrigin = ReadLe16(header + 8);
  const int32_t yOrigin = ReadLe16(header + 10);
  placement.x = placement.offsetX = xOrigin;
  placement.y = placement.offsetY = yOrigin;
  placement.width = width;
  placement.height = height;
  return 1;
}
