// Writing a presented 16-bit frame as a 24-bit PNG (screens seen without a display, test output).
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace {
// Spreads one channel of a 16-bit pixel to 0..255.
struct Channel {
  // A zero mask stands for a channel the layout lacks: low and max keep their defaults and Of
  // returns 0 for every pixel.
  uint16_t mask = 0;
  int low = 0;
  uint32_t max = 1;

  explicit Channel(uint16_t m) : mask(m) {
    if (!m) return;
    while (!((m >> low) & 1)) ++low;
    // With the low zero bits shifted away, a contiguous mask becomes the channel's largest value:
    // 0xF800 gives low 11 and max 31.
    max = static_cast<uint32_t>(m >> low);
  }
  uint8_t Of(uint16_t pixel) const {
    if (!mask) return 0;
    uint32_t v = static_cast<uint32_t>(pixel & mask) >> low;
    // Adding half the divisor rounds to nearest instead of down, and full scale lands exactly on
    // 255. For a 5-bit channel, 16 becomes (4080 + 15) / 31 = 132, and 31 becomes 7920 / 31 = 255.
    return static_cast<uint8_t>((v * 255 + max / 2) / max);
  }
};

// libpng reports errors by longjmp; nothing with a destructor lives between setjmp and the calls.
bool WriteRows(std::FILE* file, png_bytep* rows, int w, int h) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // The first pass returns 0; an error in any libpng call below comes back here with a nonzero
  // value. Neither png nor info is assigned after this point, so both still hold what has to be
  // freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool WriteFile(const std::string& path, png_bytep* rows, int w, int h) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  bool ok = WriteRows(file, rows, w, h);
  // The close comes first in the expression so that it happens even after a failed write. Its
  // result counts too, since buffered bytes may reach the disk only now.
  ok = (std::fclose(file) == 0) && ok;
  // A failed write leaves no half-written picture behind.
  if (!ok) std::remove(path.c_str());
  return ok;
}
}  // namespace

bool HeadlessBackend::WriteFramePng(const std::string& path, const uint16_t* pixels, const PixelMasks& masks) {
  if (!pixels || path.empty()) return false;
  const Channel red(masks.red), green(masks.green), blue(masks.blue);
  std::vector<png_byte> rgb(static_cast<size_t>(kScreenWidth) * kScreenHeight * 3);
  std::vector<png_bytep> rows(kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y) {
    png_bytep row = rgb.data() + static_cast<size_t>(y) * kScreenWidth * 3;
    // The row pointers point into rgb, so that buffer must keep its size and outlive the WriteFile
    // call.
    rows[y] = row;
    const uint16_t* src = pixels + static_cast<size_t>(y) * kScreenWidth;
    for (int x = 0; x < kScreenWidth; ++x) {
      row[x * 3 + 0] = red.Of(src[x]);
      row[x * 3 + 1] = green.Of(src[x]);
      row[x * 3 + 2] = blue.Of(src[x]);
    }
  }
  return WriteFile(path, rows.data(), kScreenWidth, kScreenHeight);
}

bool HeadlessBackend::WriteWindowPng(const std::string& path, const uint32_t* pixels, int w, int h) {
  if (!pixels || path.empty() || w < 1 || h < 1 || w > kMaxWindowSide || h > kMaxWindowSide) return false;
  std::vector<png_byte> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  std::vector<png_bytep> rows(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) {
    png_bytep row = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 3;
    rows[static_cast<size_t>(y)] = row;
    const uint32_t* src = pixels + static_cast<size_t>(y) * static_cast<size_t>(w);
    for (int x = 0; x < w; ++x) {
      // Pixels hold red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7; the casts drop the
      // rest, so 0xFF123456 is written as 12 34 56.
      row[x * 3 + 0] = static_cast<png_byte>(src[x] >> 16);
      row[x * 3 + 1] = static_cast<png_byte>(src[x] >> 8);
      row[x * 3 + 2] = static_cast<png_byte>(src[x]);
    }
  }
  return WriteFile(path, rows.data(), w, h);
}

bool HeadlessBackend::WritePng(const std::string& path) const {
  // The window picture is chosen only if the latest accepted present was a window one; otherwise
  // the 16-bit frame is written, and with neither the result is false.
  if (showsWindow_ && LastWindowFrame()) return WriteWindowPng(path, LastWindowFrame(), windowFrameW_, windowFrameH_);
  return LastFrame() && WriteFramePng(path, LastFrame(), masks_);
}
