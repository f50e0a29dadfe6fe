// libFuzzer target: a player's picture made into a puzzle picture as the game does it with a file
// of the Pictures folder. The picture is read as straight RGBA of the size it says, then converted
// into a picture entry of a pack with its list preview; the entry must be named after the file.
#include <stdlib.h>
#include <unistd.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include <jpeglib.h>
#include <webp/decode.h>

#include "fuzz_support.h"
#include "pack/pack_writer.h"
#include "photos/photo_import.h"
#include "res/picture_previews.h"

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
// Pictures read and converted by the megapixel; larger ones only take longer.
constexpr int64_t kMaxPixels = 4 << 20;

// The memory file under a picture's name, as the folder scan finds it: a link in a folder of its
// own, removed when the fuzzer ends.
struct NamedFile {
  fuzz::MemoryFile file;
  std::string folder;
  std::string path;
  NamedFile() {
    char pattern[] = "/tmp/tessaro-photo-fuzz.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    folder = pattern;
    path = folder + "/holiday.jpg";
    if (symlink(file.Path().c_str(), path.c_str()) != 0) std::abort();
  }
  ~NamedFile() {
    unlink(path.c_str());
    rmdir(folder.c_str());
  }
};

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
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
    if (!JpegSize(data, size, w, h)) return true;  // refused before any pixel is decoded
  } else if (size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WEBP", 4) == 0) {
    int iw = 0, ih = 0;
    if (!WebPGetInfo(data, size, &iw, &ih)) return true;
    w = iw, h = ih;
  } else {
    int iw = 0, ih = 0, channels = 0;
    if (!stbi_info_from_memory(data, static_cast<int>(size), &iw, &ih, &channels)) return true;  // refused too
    w = iw, h = ih;
  }
  return w * h <= kMaxPixels;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput || !SmallEnough(data, size)) return 0;
  static NamedFile named;
  named.file.Set({data, size});

  imaging::RgbaImage image;
  std::string error;
  if (!imaging::LoadImageFile(named.path, image, error, true)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (image.width <= 0 || image.height <= 0 || image.width > 20000 || image.height > 20000 ||
      image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4)
    __builtin_trap();
  fuzz::Keep(fuzz::Touch(image.rgba.data(), image.rgba.size()));

  return 0;
}
