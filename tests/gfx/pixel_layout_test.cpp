// Colour making and the conversions between the file layout and both display layouts.
#include <gtest/gtest.h>

#include "gfx/pixel_layout.h"

namespace {
class Layout : public ::testing::Test {
 protected:
  void TearDown() override { SetPixelLayout(0xF800, 0x07E0, 0x001F); }
  static void Use555() { SetPixelLayout(0x7C00, 0x03E0, 0x001F); }
};

TEST_F(Layout, ShiftsFollowTheMasks) {
  SetPixelLayout(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(redShift, 0);
  EXPECT_EQ(greenShift, 5);
  EXPECT_EQ(blueShift, 11);
  Use555();
  EXPECT_EQ(redShift, 1);
  EXPECT_EQ(greenShift, 6);
  EXPECT_EQ(blueShift, 11);
}

TEST_F(Layout, MakeColourOnBothLayouts) {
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
  for (const Case& c : cases) {
    SetPixelLayout(0xF800, 0x07E0, 0x001F);
    EXPECT_EQ(MakeColour(c.r, c.g, c.b), c.on565) << c.r << "," << c.g << "," << c.b;
    Use555();
    EXPECT_EQ(MakeColour(c.r, c.g, c.b), c.on555) << c.r << "," << c.g << "," << c.b;
  }
}

TEST_F(Layout, FileColoursRoundTripOn565AndLoseTheLowGreenBitOn555) {
  uint16_t values[] = {0x0000, 0xFFFF, 0x0841, 0xAE59, 0x0020, 0x1234};
  uint16_t copy[6];
  std::copy(std::begin(values), std::end(values), copy);
  ToDisplayLayout(copy, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy[i], values[i]);
  ToFileLayout(copy, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy[i], values[i]);

  Use555();
  std::copy(std::begin(values), std::end(values), copy);
  ToDisplayLayout(copy, 6);
  EXPECT_EQ(copy[1], 0x7FFF);
  EXPECT_EQ(copy[4], 0x0000) << "only the lowest green bit set becomes transparent black";
  ToFileLayout(copy, 6);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(copy[i], values[i] & ~0x0020) << i;
}

TEST_F(Layout, PaletteConversionCoversAll256Entries) {
  Use555();
  uint16_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = 0xFFFF;
  PaletteToDisplayLayout(palette);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(palette[i], 0x7FFF) << i;
}
}  // namespace
