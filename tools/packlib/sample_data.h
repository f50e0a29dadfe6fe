// Reproducible sample data for the tests and benchmarks of the pack code: the palette indices of
// a photo-like picture and a mix of the kinds of data packs hold.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace sample {

// Palette indices of a photo-like picture: smooth shapes, soft gradients and dithering noise.
inline std::vector<uint8_t> PhotoIndices(int width, int height, uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> v(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sky = y * 40 / height;
      int hill = (y > height / 2 + (x * x / 997) % (height / 4)) ? 80 : 0;
      int sun = ((x - 500) * (x - 500) + (y - 120) * (y - 120) < 3600) ? 150 : 0;
      int noise = static_cast<int>(rng() % 5);
      v[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(2 + sky + hill + sun + noise);
    }
  }
  return v;
}

// About `n` bytes of mixed data: text, a table of numbers, picture rows, 8-bit sound and random
// (already compressed) bytes.
inline std::vector<uint8_t> MixedData(size_t n, uint32_t seed) {
  std::mt19937 rng(seed);
  static const char* words[] = {"puzzle ", "piece ", "tray ", "the ", "of ", "picture ", "group ", "join ", "turn ",
                                "save ", "open ", "menu ", "and ", "table ", "corner ", "edge "};
  std::vector<uint8_t> v;
  while (v.size() < n) {
    switch (rng() % 5) {
      case 0:
        for (int i = 0; i < 600; ++i) {
          const char* w = words[rng() % 16];
          v.insert(v.end(), w, w + std::char_traits<char>::length(w));
        }
        break;
      case 1:
        for (int i = 0; i < 800; ++i) {
          uint32_t x = 1000 + rng() % 500;
          for (int k = 0; k < 4; ++k) v.push_back(static_cast<uint8_t>(x >> (8 * k)));
        }
        break;
      case 2: {
        auto p = PhotoIndices(160, 40, static_cast<uint32_t>(rng()));
        v.insert(v.end(), p.begin(), p.end());
        break;
      }
      case 3: {
        double f = 0.02 + (rng() % 100) / 2000.0;
        for (int i = 0; i < 4000; ++i)
          v.push_back(static_cast<uint8_t>(128 + 90 * std::sin(f * i) * std::exp(-i / 3000.0) + rng() % 3));
        break;
      }
      default:
        for (int i = 0; i < 1500; ++i) v.push_back(static_cast<uint8_t>(rng()));
    }
  }
  v.resize(n);
  return v;
}

}  // namespace sample
