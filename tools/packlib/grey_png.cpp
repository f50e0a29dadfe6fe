// The grey PNG reader, on libpng's simplified interface, which converts every colour type.
#include "packlib/grey_png.h"

#include <png.h>

// Reads the PNG header first and, once the size is accepted, has libpng convert the pixels to two
// bytes each, grey then alpha. Each failure sets the error text and returns false.
bool ReadGreyPng(const std::string& path, int64_t maxPixels, GreyPng& out, std::string& error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    error = path + " is not a readable PNG";
    png_image_free(&image);
    return false;
  }
  // The product is taken in 64 bits, since 65536 x 65536 would wrap to 0 in 32.
  if (image.width == 0 || image.height == 0 || static_cast<int64_t>(image.width) * image.height > maxPixels) {
    error = path + ": image size out of range";
    png_image_free(&image);
    return false;
  }
  image.format = PNG_FORMAT_GA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.ga.assign(PNG_IMAGE_SIZE(image), 0);
  if (!png_image_finish_read(&image, nullptr, out.ga.data(), 0, nullptr)) {
    error = path + " is not a readable PNG (" + image.message + ")";
    png_image_free(&image);
    out.ga.clear();
    return false;
  }
  return true;
}
