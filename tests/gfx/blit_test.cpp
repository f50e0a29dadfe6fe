// The blits, hit tests, lines and rectangles: clipping at every edge, transparency, hits.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/opaque_spans.h"
#include "gfx/palette_lookup.h"
#include "platform/platform.h"

namespace {

// Each test draws into a screen-sized buffer in memory, then judges the result by reading single
// pixels with At and counting the altered ones with Changed. The count is what catches a write
// outside the expected area. A test that draws again and counts afresh refills the surface first.
// The palette runs from 0x1001 to 0x10FF with entry 0 as 0, so no entry equals kBackground and a
// drawn pixel can't pass for an untouched one.
class Blits : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.assign(kScreenWidth * kScreenHeight, kBackground);
    // The target keeps a raw pointer into the vector. Later refills assign the same size, which
    // doesn't reallocate, so the pointer stays good.
    to = DrawTarget{surface.data(), nullptr, false};
    for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint16_t>(0x1000 + i);
    palette[0] = 0;
  }
  uint16_t At(int x, int y) const { return surface[y * kScreenWidth + x]; }
  int Changed() const {
    int n = 0;
    for (uint16_t p : surface) n += p != kBackground;
    return n;
  }
  // A picture whose pixel (c, r) has index 1 + (c + r * 16) % 255, with index 0 at (1, 1).
  std::vector<uint8_t> Picture(int w, int h) const {
    std::vector<uint8_t> px(w * h);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) px[r * w + c] = static_cast<uint8_t>(1 + (c + r * 16) % 255);
    // Needs a picture at least 2 by 2, or this lands on the wrong pixel or past the end.
    px[1 * w + 1] = 0;
    return px;
  }
  static constexpr uint16_t kBackground = 0xBEEF;
  std::vector<uint16_t> surface;
  DrawTarget to;  // the surface, no damage log
  uint16_t palette[256];
};

TEST_F(Blits, TransparentBlitSkipsColourZeroAndClipsAtEveryEdge) {
  auto px = Picture(10, 8);
  struct Case {
    int left, top;
  };
  // Inside, past the left, past the top, past the right, past the bottom, off each side.
  const Case cases[] = {{100, 100}, {-3, 50}, {50, -2}, {795, 10}, {10, 596}, {-10, 0}, {0, -8}, {800, 0}, {0, 600}};
  for (const Case& c : cases) {
    surface.assign(kScreenWidth * kScreenHeight, kBackground);
    // The offset (4, 2) is taken off x and y here, so the picture lands at (left, top) only if the
    // blit adds it back.
    Placement p{c.left - 4, c.top - 2, 4, 2, 10, 8};
    BlitIndexedTransparent(to, p, palette, px.data());
    int expected = 0;
    for (int r = 0; r < 8; ++r) {
      for (int col = 0; col < 10; ++col) {
        int x = c.left + col, y = c.top + r;
        if (x < 0 || x >= kScreenWidth || y < 0 || y >= kScreenHeight) continue;
        uint8_t index = px[r * 10 + col];
        uint16_t want = index ? palette[index] : kBackground;
        ASSERT_EQ(At(x, y), want) << "case " << c.left << "," << c.top << " pixel " << col << "," << r;
        // Counts visible opaque pixels. At (-3, 50) columns 0 to 2 are cut off, the transparent
        // pixel among them, leaving 7 * 8 = 56; at (100, 100) it is 80 - 1 = 79.
        expected += index != 0;
      }
    }
    EXPECT_EQ(Changed(), expected) << "nothing outside the picture changes";
  }
}

TEST_F(Blits, OpaqueBlitWritesEveryPixelAndStaysInsideTheSurface) {
  auto px = Picture(10, 8);
  palette[0] = 0;  // colour 0 is drawn by the opaque blit
  Placement p{100, 100, 0, 0, 10, 8};
  BlitIndexed(to, p, palette, px.data());
  EXPECT_EQ(At(101, 101), 0);
  EXPECT_EQ(At(100, 100), palette[px[0]]);
  EXPECT_EQ(Changed(), 80);
  // A damaged placement reaching past the surface writes only what lies inside.
  surface.assign(kScreenWidth * kScreenHeight, kBackground);
  // Columns 796 to 799 and rows 597 to 599 are on the surface, hence 4 * 3 below.
  Placement outside{796, 597, 0, 0, 10, 8};
  BlitIndexed(to, outside, palette, px.data());
  EXPECT_EQ(Changed(), 4 * 3);
}

TEST_F(Blits, Blit16CopiesPixelsUnchanged) {
  std::vector<uint16_t> px(6 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint16_t>(i);
  Blit16(to, Placement{10, 20, 2, 3, 6, 4}, px.data());
  // The first pixel lands at (10 + 2, 20 + 3). Its value 0 must be written too, as this copy has
  // no transparent colour; the last, 3 * 6 + 5 = 23, lands at (17, 26).
  EXPECT_EQ(At(12, 23), 0);
  EXPECT_EQ(At(17, 26), 23);
  EXPECT_EQ(Changed(), 24);
}

class BlitPaths : public Blits, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    // Must come first: the base builds the target afresh and would overwrite the flag.
    Blits::SetUp();
    to.plain = GetParam();
  }
};

INSTANTIATE_TEST_SUITE_P(PlainAndVector, BlitPaths, ::testing::Values(true, false));

TEST_P(BlitPaths, RowsOfEveryLengthMatchThePixelByPixelRule) {
  // Rows shorter and longer than a vector, with ends of every length, clipped on the left.
  for (int w : {1, 15, 16, 31, 32, 33, 63, 64, 77}) {
    const int h = 3;
    std::vector<uint8_t> px(w * h);
    // Index 0 first comes up at i = 145, since 145 * 37 + 11 = 21 * 256, so the rows of 63 pixels
    // and more hold a transparent one.
    for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 37 + 11) % 256);
    // At x = -1 column 0 is cut off, so source column c shows at c - 1. With w = 1 nothing is left
    // to draw.
    Placement p{-1, 10, 0, 0, w, h};
    surface.assign(kScreenWidth * kScreenHeight, kBackground);
    BlitIndexed(to, p, palette, px.data());
    for (int r = 0; r < h; ++r)
      for (int c = 1; c < w; ++c) ASSERT_EQ(At(c - 1, 10 + r), palette[px[r * w + c]]) << w << ": " << c << "," << r;
    EXPECT_EQ(Changed(), (w - 1) * h) << w;
    surface.assign(kScreenWidth * kScreenHeight, kBackground);
    BlitIndexedTransparent(to, p, palette, px.data());
    int drawn = 0;
    for (int r = 0; r < h; ++r)
      for (int c = 1; c < w; ++c) {
        uint8_t index = px[r * w + c];
        drawn += index != 0;
        ASSERT_EQ(At(c - 1, 10 + r), index ? palette[index] : kBackground) << w << ": " << c << "," << r;
      }
    EXPECT_EQ(Changed(), drawn) << w;
  }
}

TEST_P(BlitPaths, TransparentCopyOfLookedUpPixelsMatchesTheTransparentBlit) {
  // Rows of scattered, of no, of only and of edge-wise transparent pixels, around each vector and
  // block width, clipped at the left, the right and the bottom and drawn at an offset.
  for (int w : {1, 7, 8, 9, 15, 16, 17, 33, 77, 200}) {
    const int h = 4;
    std::vector<uint8_t> px(w * h);
    for (int c = 0; c < w; ++c) {
      const uint8_t colour = static_cast<uint8_t>(1 + c * 37 % 255);
      // Short broken runs: columns 0, 1, 2 and 5 are transparent, 3, 4 and 6 to 9 opaque.
      px[c] = c % 5 == 0 || c % 11 < 3 ? 0 : colour;
      px[w + c] = colour;
      px[2 * w + c] = 0;
      // Opaque from column 21 to w - 6, such as 21 to 27 for w = 33. Widths up to 17 leave this
      // row empty.
      px[3 * w + c] = c < 21 || c >= w - 5 ? 0 : colour;
    }
    std::vector<uint16_t> looked(px.size());
    for (size_t i = 0; i < px.size(); ++i) looked[i] = palette[px[i]];
    OpaqueSpans spans;
    // The spans come from the picture alone and serve all four placements below, so the clipping
    // has to happen when they are drawn.
    FindOpaqueSpans(looked.data(), w, h, spans);
    for (Placement p : {Placement{-1, 10, 0, 0, w, h}, Placement{kScreenWidth - w + 2, 20, 0, 0, w, h},
                        Placement{3, kScreenHeight - 2, 0, 0, w, h}, Placement{100, 30, 4, 5, w, h}}) {
      // A surface of varied values: the copy must keep every one under a transparent pixel.
      for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) surface[i] = static_cast<uint16_t>(i * 31 + 1);
      BlitIndexedTransparent(to, p, palette, px.data());
      const std::vector<uint16_t> want = surface;
      for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) surface[i] = static_cast<uint16_t>(i * 31 + 1);
      Blit16Transparent(to, p, looked.data(), spans);
      // Comparing whole surfaces also catches a stray write far from the picture.
      ASSERT_EQ(surface, want) << "width " << w << " at " << p.x << "," << p.y;
    }
  }
}

TEST_F(Blits, HitTests) {
  auto px = Picture(10, 8);
  Placement p{20, 30, 5, 5, 10, 8};  // top-left (25, 35)
  EXPECT_TRUE(HitRect(25, 35, p, palette, px.data()));
  EXPECT_TRUE(HitRect(34, 42, p, palette, px.data()));
  // The right edge is exclusive: 25 + 10 = 35 is the first column outside.
  EXPECT_FALSE(HitRect(35, 42, p, palette, px.data()));
  EXPECT_FALSE(HitRect(24, 35, p, palette, px.data()));
  EXPECT_TRUE(HitIndexed(25, 35, p, palette, px.data()));
  EXPECT_FALSE(HitIndexed(26, 36, p, palette, px.data())) << "transparent pixel";
  EXPECT_TRUE(HitRect(26, 36, p, palette, px.data())) << "the rectangle test ignores colour";
  // Column 15 of row 5 would fall on px[65], which isn't 0, so the refusal has to come from the
  // bounds and not from the colour.
  EXPECT_FALSE(HitIndexed(40, 40, p, palette, px.data()));
}

TEST_F(Blits, LinesAndRectanglesClipAndOrderTheirEnds) {
  // The ends come in reverse order and both are drawn: 3 to 10 is 8 pixels.
  HLine(to, 10, 5, 3, 0x1111);
  for (int x = 3; x <= 10; ++x) EXPECT_EQ(At(x, 5), 0x1111);
  EXPECT_EQ(Changed(), 8);

  surface.assign(kScreenWidth * kScreenHeight, kBackground);
  // These four lines lie just one pixel outside, one beyond each side.
  HLine(to, 0, 600, 799, 1);
  HLine(to, 0, -1, 799, 1);
  VLine(to, 800, 0, 599, 1);
  VLine(to, -1, 0, 599, 1);
  EXPECT_EQ(Changed(), 0);

  HLine(to, -50, 0, 900, 2);
  EXPECT_EQ(Changed(), 800);
  surface.assign(kScreenWidth * kScreenHeight, kBackground);
  VLine(to, 799, 700, -20, 3);
  EXPECT_EQ(Changed(), 600);

  surface.assign(kScreenWidth * kScreenHeight, kBackground);
  // Both corners are inclusive, so 790 to 799 by 590 to 599 remains, 100 pixels.
  FillRect(to, 790, 590, 900, 900, 4);
  EXPECT_EQ(Changed(), 100);
  surface.assign(kScreenWidth * kScreenHeight, kBackground);
  // Reversed corners: -5 to 5 clips to 0 to 5 each way, 6 * 6 = 36.
  FillRect(to, 5, 5, -5, -5, 4);
  EXPECT_EQ(Changed(), 36);

  surface.assign(kScreenWidth * kScreenHeight, kBackground);
  // The frame is 5 wide and 4 high: 20 pixels less the 3 * 2 inside gives 14.
  FrameRect(to, 10, 10, 14, 13, 5);
  EXPECT_EQ(Changed(), 14);
  EXPECT_EQ(At(12, 11), kBackground);
}

TEST(SameName, ComparesExactly) {
  EXPECT_TRUE(SameName("pint", "pint"));
  EXPECT_FALSE(SameName("pint", "Pint"));
  EXPECT_FALSE(SameName("pint", "pin"));
  // A null name on either side counts as no match and must not be read.
  EXPECT_FALSE(SameName(nullptr, "pint"));
  EXPECT_FALSE(SameName("pint", nullptr));
}
}  // namespace
