// libFuzzer target: a player's picture read as the game reads a file of the Pictures folder, from
// memory behind a real descriptor. A refusal gives a reason; a picture that is read is straight
// RGBA of the size it says. (The conversion that follows, a crop and resize to 752 x 564 and the
// colour reduction, costs the same fixed picture for every input, and what it does depends on the
// size alone: the photo tests run it over a table of sizes.)
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include <jpeglib.h>
#include <webp/decode.h>

#include "fuzz_support.h"
#include "photos/photo_import.h"

// Only for the size check before the game's reader; its coverage would be noise.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_ONLY_TGA
#include <stb/stb_image.h>
#pragma clang attribute pop

namespace {
constexpr size_t kMaxInput = 256 * 1024;
// Pictures are decoded by the pixel, whatever the file holds: past 256 x 256 they only take longer.
// A JPEG may be larger as long as the reduction while decoding (from 1504 x 1128 on, by the
// largest power of two that keeps a 752 x 564 crop) brings it to less than 1024 x 512.
constexpr int64_t kMaxPixels = 1 << 16;
constexpr int64_t kMaxJpegPixels = 1 << 19;

int64_t JpegDecodedPixels(int64_t w, int64_t h) {
  const int64_t cw = std::min(w, h * 752 / 564), ch = std::min(h, w * 564 / 752);
  int64_t d = 8;
  while (d > 1 && (cw / d < 752 || ch / d < 564)) d /= 2;
  return (w / d) * (h / d);
}

struct JpegError {
  jpeg_error_mgr mgr;
  jmp_buf jump;
};

// A JPEG's size from its header, as libjpeg (the game's JPEG reader) reads it; false when it cannot.
__attribute__((no_sanitize("coverage"))) bool JpegSize(const uint8_t* data, size_t size, int64_t& w, int64_t& h) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = [](j_common_ptr i) { std::longjmp(reinterpret_cast<JpegError*>(i->err)->jump, 1); };
  err.mgr.output_message = [](j_common_ptr) {};
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  w = info.image_width;
  h = info.image_height;
  jpeg_destroy_decompress(&info);
  return true;
}

bool SmallEnough(const uint8_t* data, size_t size) {
  int64_t w = 0, h = 0;
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return !JpegSize(data, size, w, h) || JpegDecodedPixels(w, h) <= kMaxJpegPixels;  // refused before any pixel is decoded
  int iw = 0, ih = 0, channels = 0;
  if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
    if (!WebPGetInfo(data, size, &iw, &ih)) return true;
  } else if (!stbi_info_from_memory(data, static_cast<int>(size), &iw, &ih, &channels)) {
    return true;  // refused too
  }
  return int64_t{iw} * ih <= kMaxPixels;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput || !SmallEnough(data, size)) return 0;
  static fuzz::MemoryFile file;
  file.Set({data, size});

  imaging::RgbaImage image;
  std::string error;
  if (!imaging::LoadImageFile(file.Path(), image, error, imaging::kPuzzleWidth)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > 20000 || image.height > 20000 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    __builtin_trap();
  fuzz::Keep(fuzz::Touch(image.rgba.data(), image.rgba.size()));

  return 0;
}
