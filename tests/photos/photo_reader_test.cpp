// The photo reader on WebP files: a good one reads pixel for pixel, a damaged one is refused with
// a reason and no picture.
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <string>
#include <vector>

#include "../save/save_test_util.h"
#include "photos/photo_import.h"

namespace {
using savetest::ScratchDir;

constexpr int kW = 40, kH = 30;

std::vector<uint8_t> Pattern() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
      const bool clear = x < 5;
      p[0] = clear ? 0 : static_cast<uint8_t>(x * 6), p[1] = clear ? 0 : static_cast<uint8_t>(y * 8);
      p[2] = clear ? 0 : 90, p[3] = clear ? 0 : 255;
    }
  return rgba;
}

std::vector<uint8_t> LosslessWebp(const std::vector<uint8_t>& rgba) {
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), kW, kH, kW * 4, &out);
  std::vector<uint8_t> file(out, out + size);
  WebPFree(out);
  return file;
}

TEST(PhotoReader, ReadsAWebpExactlyAndRefusesADamagedOne) {
  ScratchDir dir;
  const std::vector<uint8_t> rgba = Pattern();
  const std::vector<uint8_t> good = LosslessWebp(rgba);
  ASSERT_GT(good.size(), 20u);
  std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> scrambled = good;
  for (size_t i = 20; i < scrambled.size(); ++i) scrambled[i] = static_cast<uint8_t>(scrambled[i] * 7 + 3);
  const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 12);

  struct Case {
    const char* what;
    const std::vector<uint8_t>& bytes;
    bool reads;
  } cases[] = {{"lossless", good, true}, {"cut in half", cut, false}, {"scrambled", scrambled, false},
               {"header alone", headerOnly, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "photo.webp";
    savetest::WriteBytes(path, c.bytes);
    imaging::RgbaImage image;
    std::string error;
    const bool read = imaging::LoadImageFile(path, image, error, true);
    EXPECT_EQ(read, c.reads) << error;
    if (c.reads) {
      EXPECT_EQ(image.width, kW);
      EXPECT_EQ(image.height, kH);
      // Colours under full transparency are the encoder's to choose.
      std::vector<uint8_t> seen = image.rgba;
      for (size_t i = 0; i < seen.size(); i += 4)
        if (seen[i + 3] == 0) seen[i] = seen[i + 1] = seen[i + 2] = 0;
      EXPECT_EQ(seen, rgba);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}
}  // namespace
