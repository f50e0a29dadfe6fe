// Picture entries and the palette PNG reader behind the manifest's "picture" kind.
#include "packlib/picture_entry.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "pack/bytes.h"

namespace {

// The largest image a picture entry may hold within the entry cap.
constexpr int64_t kMaxPixels = 64 << 20;
}  // namespace

// Drops the low bits of each channel to fit 5-6-5: (255, 128, 0) gives 0xF800 + 0x0400 = 0xFC00.
// The value 0 is kept for transparent pixels, so an opaque colour that would truncate to it, such
// as (7, 3, 7), becomes the near-black 0x0841 instead.
uint16_t To565(uint8_t r, uint8_t g, uint8_t b, bool transparent) {
  if (transparent) return 0;
  uint16_t c = static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
  // 0x0020 loses its one green bit in the 5-5-5 layout and would read as 0 there.
  return (c == 0 || c == 0x0020) ? uint16_t{0x0841} : c;
}

// Layout: the tag at 0, six 32-bit fields from 8 to 31, then 256 two-byte colours from 32, low
// byte first, ending at 544. Bytes 4 to 7 stay 0. The stores are unchecked, so kPictureHeader must
// be at least 544. Pixels are appended as given; the caller keeps their count equal to width x
// height.
std::vector<uint8_t> MakePictureEntry(uint32_t tag, const Placement& placement, const std::array<uint16_t, 256>& palette565,
                                      const std::vector<uint8_t>& pixels) {
  std::vector<uint8_t> out(kPictureHeader, 0);
  StoreLe32(out.data() + 0, tag);
  const int32_t fields[6] = {placement.x, placement.y, placement.offsetX, placement.offsetY, placement.width, placement.height};
  for (int i = 0; i < 6; ++i) StoreLe32(out.data() + 8 + 4 * static_cast<size_t>(i), static_cast<uint32_t>(fields[i]));
  for (size_t i = 0; i < 256; ++i) {
    out[32 + 2 * i] = static_cast<uint8_t>(palette565[i] & 0xFF);
    out[33 + 2 * i] = static_cast<uint8_t>(palette565[i] >> 8);
  }
  out.insert(out.end(), pixels.begin(), pixels.end());
  return out;
}

bool ReadPalettePng(const std::string& path, PalettePng& out, std::string& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), std::fclose);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Covers both failures, since info is also null when png could not be created.
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_bytep> rows;
  // libpng reports errors from the calls below by jumping back here. By then out may hold a
  // palette or some rows, so its contents count only when the function returns true.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + " is not a readable PNG";
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  png_uint_32 width = png_get_image_width(png, info);
  png_uint_32 height = png_get_image_height(png, info);
  int colourType = png_get_color_type(png, info);
  int depth = png_get_bit_depth(png, info);
  if (colourType != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + " is not a palette PNG";
    return false;
  }
  // Widening before the multiplication avoids 32-bit overflow. An 8192 x 8192 image has exactly 64
  // << 20 pixels and still fits.
  if (width == 0 || height == 0 || static_cast<int64_t>(width) * height > kMaxPixels) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = path + ": image size out of range";
    return false;
  }
  // Spreads 1, 2 and 4 bit indices to one byte each, which the row spacing of width bytes relies
  // on.
  if (depth < 8) png_set_packing(png);
  png_set_interlace_handling(png);
  png_colorp colours = nullptr;
  int colourCount = 0;
  png_get_PLTE(png, info, &colours, &colourCount);
  png_bytep alpha = nullptr;
  int alphaCount = 0;
  png_color_16p unused = nullptr;
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &alpha, &alphaCount, &unused);
  // Indices past the end of the file's palette stay 0, the transparent value.
  out.palette565.fill(0);
  for (int i = 0; i < colourCount && i < 256; ++i) {
    // The alpha list may be shorter than the palette; colours beyond it are opaque. Only alpha 0
    // counts as clear, so a half-transparent colour becomes opaque.
    bool clear = alpha && i < alphaCount && alpha[i] == 0;
    out.palette565[static_cast<size_t>(i)] = To565(colours[i].red, colours[i].green, colours[i].blue, clear);
  }
  png_read_update_info(png, info);
  out.width = static_cast<int>(width);
  out.height = static_cast<int>(height);
  out.pixels.assign(static_cast<size_t>(width) * height, 0);
  rows.resize(height);
  // The rows point straight into out.pixels, so the vector must not be resized until reading is
  // done.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels.data() + static_cast<size_t>(y) * width;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
