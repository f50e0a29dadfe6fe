// TGA files written by ImageMagick in every form it writes read to the colours ImageMagick itself
// reads from them, within the 5-6-5 rounding. Skipped when `convert` is not installed.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/pixel_layout.h"
#include "res/tga_image.h"

namespace {

// The pixel layout every case decodes into.
const PixelLayout kLayout;

namespace fs = std::filesystem;

constexpr int kW = 37;
constexpr int kH = 23;

bool Shell(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

std::vector<uint8_t> Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The three channels of a display pixel in 5-6-5 steps.
struct Steps {
  int r, g, b;
};
Steps StepsOf(uint16_t p) { return {p >> 11, (p >> 5) & 63, p & 31}; }

class ImageMagickTga : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!Shell("command -v convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
    dir_ = fs::temp_directory_path() / ("tessaro-im-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // A photo-like picture with some transparency, and a 60-colour one for the palette forms.
    ASSERT_TRUE(Shell("convert -size " + std::to_string(kW) + "x" + std::to_string(kH) + " -seed 7 plasma:fractal " +
                    "-alpha set -channel A -fx \"(i+j)%3==0?0.5:1\" +channel " + Q("photo.png")));
    ASSERT_TRUE(Shell("convert " + Q("photo.png") + " -alpha off -colors 60 " + Q("few.png")));
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::string Q(const std::string& name) const {
    std::string quoted(1, '\'');
    quoted += (dir_ / name).string();
    quoted += '\'';
    return quoted;
  }

  fs::path dir_;
};

struct Form {
  const char* source;
  const char* options;
  int type;  // what ImageMagick writes for it
  int depth;
};

TEST_F(ImageMagickTga, EveryFormReadsToImageMagicksColours) {
  const Form forms[] = {
      {"photo.png", "-alpha off -type TrueColor", 2, 24},
      {"photo.png", "-alpha off -type TrueColor -compress RLE", 10, 24},
      {"photo.png", "-alpha off -type TrueColor -orient TopLeft", 2, 24},
      {"photo.png", "-alpha off -type TrueColor -compress RLE -orient TopLeft", 10, 24},
      {"photo.png", "-alpha off -type TrueColor -orient TopRight", 2, 24},
      {"photo.png", "-alpha off -type TrueColor -compress RLE -orient BottomRight", 10, 24},
      {"photo.png", "-type TrueColorAlpha", 2, 32},
      {"photo.png", "-type TrueColorAlpha -compress RLE -orient TopLeft", 10, 32},
      {"few.png", "-type Palette", 1, 8},
      {"few.png", "-type Palette -compress RLE", 9, 8},
      {"photo.png", "-alpha off -type Grayscale", 3, 8},
      {"photo.png", "-alpha off -type Grayscale -compress RLE -orient TopLeft", 11, 8},
      {"photo.png", "-alpha off -depth 5", 2, 16},
      {"photo.png", "-alpha off -depth 5 -compress RLE", 10, 16},
  };
  int n = 0;
  for (const Form& f : forms) {
    SCOPED_TRACE(f.options);
    const std::string tga = "form" + std::to_string(n++) + ".tga";
    ASSERT_TRUE(Shell("convert " + Q(f.source) + " " + f.options + " " + Q(tga)));
    // ImageMagick keeps the stored row order and applies the header's origin as an orientation.
    ASSERT_TRUE(Shell("convert " + Q(tga) + " -auto-orient -alpha off -depth 8 rgb:" + Q(tga + ".rgb")));
    const std::vector<uint8_t> theirs = Slurp(dir_ / (tga + ".rgb"));
    ASSERT_EQ(theirs.size(), static_cast<size_t>(kW * kH * 3));

    TgaImage t;
    ASSERT_EQ(t.Read((dir_ / tga).c_str(), kLayout), 1);
    ASSERT_EQ(t.Width(), kW);
    ASSERT_EQ(t.Height(), kH);
    EXPECT_EQ(t.ImageType(), f.type);
    EXPECT_EQ(t.Depth(), f.depth);
    // 16-bit files widen 5-bit green to 6 bits; readers differ in the lowest bit.
    const int slack = t.Depth() == 16 ? 1 : 0;
    int worst = 0;
    for (int i = 0; i < kW * kH; ++i) {
      const uint16_t mine = t.IsIndexed() ? t.colourMap[t.indices[i]] : t.pixels16[i];
      const Steps a = StepsOf(mine);
      const Steps b = StepsOf(MakeColour(kLayout, theirs[i * 3], theirs[i * 3 + 1], theirs[i * 3 + 2]));
      worst = std::max({worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
    }
    EXPECT_LE(worst, slack);

    if (t.Depth() == 32) {
      ASSERT_TRUE(Shell("convert " + Q(tga) + " -auto-orient -alpha extract -depth 8 gray:" + Q(tga + ".a")));
      const std::vector<uint8_t> alpha = Slurp(dir_ / (tga + ".a"));
      ASSERT_EQ(alpha.size(), static_cast<size_t>(kW * kH));
      ASSERT_NE(t.alphaMask, nullptr);
      EXPECT_EQ(std::vector<uint8_t>(t.alphaMask.get(), t.alphaMask.get() + kW * kH), alpha);
    }
  }
}

}  // namespace
