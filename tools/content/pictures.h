// The puzzle pictures of tessaro.yav, painted by code: landscapes, fractals, mosaics, patterns.
#pragma once

#include <string>
#include <vector>

#include "photos/indexed_image.h"

namespace content {

struct GeneratedPicture {
  std::string name;  // the entry name, at most 15 characters
  imaging::RgbaImage image;  // 752 x 564
};

// Every picture in the pack's order.
std::vector<GeneratedPicture> PaintPictures();

}  // namespace content
