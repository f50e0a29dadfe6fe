// Reads the icon PNG with libpng into an RGBA surface for SDL.
#include "platform/sdl/window_icon.h"

#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <vector>

namespace {
// Decodes a small PNG into packed 8-bit RGBA and hands it to SDL as a window's icon. The public
// function owns the file and the pixel buffer; the helper fills the buffer and frees libpng's
// structures. A failed step returns quietly, leaving the icon as it was.
constexpr png_uint_32 kMaxSide = 512;

// libpng reports errors by longjmp; nothing with a destructor lives between setjmp and the calls.
bool ReadRgba(std::FILE* file, std::vector<uint8_t>& pixels, png_uint_32& width, png_uint_32& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  // Checked before the buffer is sized, so pixels take at most 512 * 512 * 4 bytes, 1 MiB.
  if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  // Palette, grey and 16-bit images all become four bytes a pixel, with alpha 255 where the file
  // has none.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  // A 32-pixel row must be 128 bytes, or the row pointers below would not fit libpng's writes.
  if (png_get_rowbytes(png, info) != width * 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  pixels.resize(static_cast<size_t>(width) * height * 4);
  rows.resize(height);
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
}  // namespace

void SetWindowIconFromFile(SDL_Window* window, const char* path) {
  if (!window || !path) return;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return;
  std::vector<uint8_t> pixels;
  png_uint_32 width = 0, height = 0;
  bool ok = ReadRgba(file, pixels, width, height);
  std::fclose(file);
  if (!ok) return;
  // The surface borrows the vector's memory, so pixels must outlive it; SDL_SetWindowIcon keeps
  // its own copy.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), static_cast<int>(width),
                                                         static_cast<int>(height), 32, static_cast<int>(width) * 4,
                                                         SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
