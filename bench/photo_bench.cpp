// A player's photo converted as the game converts it (decode, both pictures, the colour
// reduction, the encoders, the preview) against a plain decode of the same JPEG in the same run.
// Data: a 1024 x 768 JPEG at quality 90 made from the first installed wallpaper (its centred 4:3
// crop), else from a generated picture.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "photos/photo_import.h"
#include "platform/files.h"
#include "ratio.h"

namespace {
constexpr int kWidth = 1024, kHeight = 768;

// Sorting makes the choice repeatable, since directory order is unspecified. The first wallpaper
// that loads and fits exactly wins. If the folder is missing, the error code keeps the loop from
// throwing, the list stays empty and the generated picture below is used.
imaging::RgbaImage Source() {
  std::vector<std::string> photos;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/usr/share/backgrounds", ec))
    if (e.path().extension() == ".jpg") photos.push_back(e.path().string());
  std::sort(photos.begin(), photos.end());
  for (const std::string& path : photos) {
    imaging::RgbaImage image;
    std::string error;
    if (!imaging::LoadImageFile(path, image, error, kWidth)) continue;
    // The largest centred 4:3 area. A 1920 x 1080 image gives cw = min(1920, 1440) = 1440 and ch =
    // 1080, leaving 240 columns off each side; a 1000 x 1000 one gives 1000 x 750, with 125 rows
    // off the top.
    const int cw = std::min(image.width, image.height * 4 / 3), ch = cw * 3 / 4;
    imaging::RgbaImage crop(cw, ch);
    for (int y = 0; y < ch; ++y)
      std::copy_n(image.At((image.width - cw) / 2, (image.height - ch) / 2 + y), static_cast<size_t>(cw) * 4, crop.At(0, y));
    imaging::RgbaImage fitted = imaging::FitColourPicture(crop, kWidth);
    // The JPEG writer takes its dimensions from kWidth and kHeight, not from the image, so only
    // this exact size may be returned.
    if (fitted.width == kWidth && fitted.height == kHeight) return fitted;
  }
  imaging::RgbaImage image(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = image.At(x, y);
      // Gradients with a fine pattern on top. Red can reach 255 + 12 and green 255 + 6, so the
      // casts wrap them to small values at the far edges; blue peaks at 1790 / 7 = 255.
      p[0] = static_cast<uint8_t>(x / 4 + (x * y) % 13), p[1] = static_cast<uint8_t>(y / 3 + x % 7);
      p[2] = static_cast<uint8_t>((x + y) / 7), p[3] = 255;
    }
  return image;
}

std::string JpegFile() {
  // Runs once per process, so both benchmarks read the same file and neither times the encoding. A
  // failed write is kept as an empty path.
  static const std::string path = [] {
    const imaging::RgbaImage image = Source();
    jpeg_compress_struct info;
    jpeg_error_mgr err;
    info.err = jpeg_std_error(&err);
    jpeg_create_compress(&info);
    unsigned char* bytes = nullptr;
    unsigned long size = 0;
    // Starting from a null buffer, libjpeg allocates the memory itself. The pointer and size are
    // final only after jpeg_finish_compress, and the caller must release the buffer with free.
    jpeg_mem_dest(&info, &bytes, &size);
    info.image_width = kWidth;
    info.image_height = kHeight;
    info.input_components = 4;
    // Must be set before jpeg_set_defaults, which picks the file's colour space from it. The
    // fourth byte of each pixel is ignored.
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
      JSAMPROW row = const_cast<uint8_t*>(image.At(0, static_cast<int>(info.next_scanline)));
      jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string file = (std::filesystem::temp_directory_path() / "tessaro-bench-photo.jpg").string();
    const bool ok = WriteReplacingFile(file, bytes, size);
    std::free(bytes);
    return ok ? file : std::string();
  }();
  return path;
}

void BM_DecodePhotoJpeg(benchmark::State& state) {
  const std::string path = JpegFile();
  imaging::RgbaImage image;
  std::string error;
  for (auto _ : state) {
    if (!imaging::LoadImageFile(path, image, error, imaging::kKeptWidth)) return state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(image.rgba.data());
  }
}

void BM_ConvertPhoto(benchmark::State& state) {
  const std::string path = JpegFile();
  imaging::StoredPhoto photo;
  std::string error;
  for (auto _ : state) {
    if (!imaging::ConvertPhoto(path, photo, error)) return state.SkipWithError(error.c_str());
    benchmark::DoNotOptimize(photo.picture.data());
  }
  // The sizes come from the last conversion, as the same photo object is refilled on each pass.
  state.counters["stored_bytes"] = static_cast<double>(photo.picture.size() + photo.colour.size() + photo.preview.size());
}
}  // namespace

BENCHMARK(BM_DecodePhotoJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertPhoto)->Unit(benchmark::kMillisecond);
// The whole conversion over the decode alone.
TESSARO_RATIO(BM_ConvertPhoto, BM_DecodePhotoJpeg);
