// The puzzle pictures of tessaro.yav, painted by code: landscapes, fractals, mosaics, patterns.
#pragma once

#include <string>
#include <vector>

#include "photos/indexed_image.h"

namespace content {

struct GeneratedPicture {
  std::string name;  // the entry name, at most 15 characters
  imaging::RgbaImage image;  // 752 x 564, or kLargeWidth x kLargeHeight
};

// The size the pictures are painted at for the full-colour entries: the same layout, finer.
constexpr int kLargeWidth = 2048, kLargeHeight = 1536;

// Every picture in the pack's order, at 752 x 564.
std::vector<GeneratedPicture> PaintPictures();
// One of the same pictures (index 0..PictureCount() - 1, in the same order) at kLargeWidth x
// kLargeHeight. Pictures may be painted on several threads at once.
size_t PictureCount();
GeneratedPicture PaintLargePicture(size_t index);

}  // namespace content
