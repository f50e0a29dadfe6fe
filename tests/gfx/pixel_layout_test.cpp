// Colour making and the conversions between the file layout and both display layouts.
#include <gtest/gtest.h>

#include "gfx/pixel_layout.h"

namespace {
// Green is where the two layouts differ: it has six bits here and five in the next one, which
// moves red down one bit and leaves the top bit unused.
const PixelLayout k565 = PixelLayout::FromMasks(0xF800, 0x07E0, 0x001F);
const PixelLayout k555 = PixelLayout::FromMasks(0x7C00, 0x03E0, 0x001F);

// A shift counts from bit 15 down to the top bit of its mask. Green 0x07E0 has its top bit at 10,
// so 15 - 10 = 5, while 0x03E0 starts at bit 9 and gives 6.
TEST(Layout, ShiftsFollowTheMasks) {
  EXPECT_EQ(k565.redShift, 0);
  EXPECT_EQ(k565.greenShift, 5);
  EXPECT_EQ(k565.blueShift, 11);
  EXPECT_EQ(k555.redShift, 1);
  EXPECT_EQ(k555.greenShift, 6);
  EXPECT_EQ(k555.blueShift, 11);
  const PixelLayout plain;
  EXPECT_EQ(plain.Masks().red, k565.redMask) << "the default is 5-6-5";
  EXPECT_EQ(plain.redShift, k565.redShift);
  EXPECT_EQ(plain.greenShift, k565.greenShift);
}

TEST(Layout, MakeColourOnBothLayouts) {
  struct Case {
    int r, g, b;
    uint16_t on565, on555;
  };
  const Case cases[] = {
      {255, 255, 0, 0xFFE0, 0x7FE0},
      {170, 200, 200, 0xAE59, 0x5739},
      {0, 0, 180, 0x0016, 0x0016},
      {0x1FF, 0x100, 0x2FF, 0xF81F, 0x7C1F},  // only the low byte counts
  };
  // Low bits are cut off, not rounded. 170, 200, 200 on 5-6-5 becomes 21, 50, 25, which packs to
  // 0xAE59; on 5-5-5 green becomes 25 and the word is 0x5739.
  for (const Case& c : cases) {
    EXPECT_EQ(MakeColour(k565, c.r, c.g, c.b), c.on565) << c.r << "," << c.g << "," << c.b;
    EXPECT_EQ(MakeColour(k555, c.r, c.g, c.b), c.on555) << c.r << "," << c.g << "," << c.b;
  }
}

TEST(Layout, FileColoursRoundTripOn565AndLoseTheLowGreenBitOn555) {
  uint16_t values[] = {0x0000, 0xFFFF, 0x0841, 0xAE59, 0x0020, 0x1234};
  uint16_t copy[6];
  std::copy(std::begin(values), std::end(values), copy);
  ToDisplayLayout(k565, copy, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy[i], values[i]);
  ToFileLayout(k565, copy, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy[i], values[i]);

  // The conversions work in place, so the 5-5-5 half starts again from the untouched values.
  std::copy(std::begin(values), std::end(values), copy);
  ToDisplayLayout(k555, copy, 6);
  EXPECT_EQ(copy[1], 0x7FFF);
  EXPECT_EQ(copy[4], 0x0000) << "only the lowest green bit set becomes transparent black";
  ToFileLayout(k555, copy, 6);
  // Bit 0x0020 has no place in 5-5-5, so 0x1234 comes back as 0x1214.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy[i], values[i] & ~0x0020) << i;
}

TEST(Layout, PaletteConversionCoversAll256Entries) {
  uint16_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = 0xFFFF;
  PaletteToDisplayLayout(k555, palette);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(palette[i], 0x7FFF) << i;
}
}  // namespace
