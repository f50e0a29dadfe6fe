// The classic art over a window-sized frame: its place and scale for a table of window sizes,
// sharp whole-number scaling, the smooth shrink, partial updates, and the window -> table mapping.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/classic_compositor.h"

namespace {
constexpr uint32_t kUntouched = 0xFF123456;

struct Size {
  int w, h;
  PresentRect box;
  int scale;  // 0: shrunk
};
const Size kSizes[] = {
    {640, 480, {0, 0, 640, 480}, 0},          {800, 600, {0, 0, 800, 600}, 1},
    {1280, 720, {240, 60, 800, 600}, 1},      {1600, 1200, {0, 0, 1600, 1200}, 2},
    {1920, 1080, {560, 240, 800, 600}, 1},    {3200, 2400, {0, 0, 3200, 2400}, 4},
    {3840, 2160, {720, 180, 2400, 1800}, 3},  {700, 600, {0, 37, 700, 525}, 0},
    {1000, 500, {167, 0, 666, 500}, 0},
};

std::vector<uint16_t> Noise(unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<uint16_t> back(kScreenWidth * kScreenHeight);
  for (uint16_t& p : back) p = static_cast<uint16_t>(rng());
  return back;
}

uint32_t Rgb565(uint16_t p) {
  const uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r * 255 + 15) / 31) << 16 | ((g * 255 + 31) / 63) << 8 | ((b * 255 + 15) / 31);
}

Canvas Fresh(int w, int h) {
  Canvas c;
  c.Resize(w, h);
  c.Fill(0, 0, w, h, kUntouched);
  return c;
}
}  // namespace

TEST(ClassicCompositor, PlacesTheArtAtTheLargestWholeScaleCentredOrShrinksIt) {
  const std::vector<uint16_t> back = Noise(1);
  for (const Size& s : kSizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    ClassicCompositor comp;
    comp.Configure(PixelLayout{}, s.w, s.h);
    EXPECT_EQ(comp.Placement().box, s.box);
    EXPECT_EQ(comp.Placement().scale, s.scale);
    Canvas canvas = Fresh(s.w, s.h);
    std::vector<PresentRect> written;
    comp.Compose(back.data(), nullptr, canvas, written);
    EXPECT_EQ(written, std::vector<PresentRect>{s.box});
    int wrong = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const uint32_t got = canvas.Row(y)[x];
        const bool inside = x >= s.box.x && x < s.box.x + s.box.w && y >= s.box.y && y < s.box.y + s.box.h;
        if (!inside) {
          wrong += got != kUntouched;  // the table around the art stays as it was
        } else if (s.scale > 0) {
          const int tx = (x - s.box.x) / s.scale, ty = (y - s.box.y) / s.scale;
          wrong += got != Rgb565(back[static_cast<size_t>(ty) * kScreenWidth + tx]);
        } else {
          wrong += got == kUntouched || (got >> 24) != 0xFF;
        }
      }
    EXPECT_EQ(wrong, 0);
  }
}

TEST(ClassicCompositor, ShrinkingAveragesAndKeepsFlatColoursFlat) {
  // Columns of white and black, each two table pixels wide, shrunk to 640 x 480: every window
  // pixel covers 1.25 table pixels, so the average lies between, and a flat area stays exact.
  std::vector<uint16_t> back(kScreenWidth * kScreenHeight);
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      back[static_cast<size_t>(y) * kScreenWidth + x] = y < 300 ? ((x / 2) % 2 ? 0xFFFF : 0x0000) : 0x07E0;
  ClassicCompositor comp;
  Canvas canvas = Fresh(640, 480);
  std::vector<PresentRect> written;
  comp.Compose(back.data(), nullptr, canvas, written);
  int grey = 0, off = 0;
  for (int x = 0; x < 640; ++x) {
    const uint32_t top = canvas.Row(100)[x] & 0xFF;
    grey += top > 0 && top < 255;
    off += canvas.Row(400)[x] != 0xFF00FF00u;
  }
  EXPECT_GT(grey, 200);
  EXPECT_EQ(off, 0);
  // The whole picture's mean survives the shrink (within rounding).
  uint64_t sum = 0;
  for (int y = 0; y < 240; ++y)
    for (int x = 0; x < 640; ++x) sum += canvas.Row(y)[x] & 0xFF;
  EXPECT_NEAR(static_cast<double>(sum) / (640 * 240), 127.5, 1.0);
}

TEST(ClassicCompositor, ChangedPartsComeOutAsAWholeComposeWouldDrawThem) {
  for (const Size& s : {kSizes[0], kSizes[3], kSizes[6], kSizes[8]}) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    std::vector<uint16_t> back = Noise(2);
    ClassicCompositor comp;
    comp.Configure(PixelLayout{}, s.w, s.h);
    Canvas canvas = Fresh(s.w, s.h);
    std::vector<PresentRect> written;
    comp.Compose(back.data(), nullptr, canvas, written);
    const PresentRect changes[] = {{101, 57, 33, 21}, {0, 0, 1, 1}, {799, 599, 1, 1}, {790, -10, 50, 20}};
    const std::vector<uint16_t> other = Noise(3);
    for (const PresentRect& r : changes)
      for (int y = std::max(r.y, 0); y < std::min(r.y + r.h, kScreenHeight); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.x + r.w, kScreenWidth); ++x)
          back[static_cast<size_t>(y) * kScreenWidth + x] = other[static_cast<size_t>(y) * kScreenWidth + x];
    written.clear();
    const FrameChanges told{changes, std::size(changes)};
    comp.Compose(back.data(), &told, canvas, written);
    Canvas whole = Fresh(s.w, s.h);
    std::vector<PresentRect> all;
    comp.Compose(back.data(), nullptr, whole, all);
    int differ = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) differ += canvas.Row(y)[x] != whole.Row(y)[x];
    EXPECT_EQ(differ, 0);
    // What was written is where the changes show, and no more than a pixel's reach around them.
    int64_t area = 0;
    for (const PresentRect& r : written) area += int64_t{r.w} * r.h;
    const int k = std::max(s.scale, 1);
    EXPECT_LE(area, int64_t{(33 + 2) * (21 + 2) + 3 * 3 + 3 * 3 + (10 + 2) * (10 + 2)} * k * k);
  }
}

TEST(ClassicCompositor, WindowPixelsMapToTablePointsAndBack) {
  for (const Size& s : kSizes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    ClassicCompositor comp;
    comp.Configure(PixelLayout{}, s.w, s.h);
    int bad = 0;
    // Every window pixel of the art: its table point stands for a pixel of the same square.
    for (int wy = s.box.y; wy < s.box.y + s.box.h; ++wy)
      for (int wx = s.box.x; wx < s.box.x + s.box.w; ++wx) {
        int x = 0, y = 0, bx = 0, by = 0, tx = 0, ty = 0;
        comp.ToTable(wx, wy, x, y);
        comp.ToWindow(x, y, bx, by);
        comp.ToTable(bx, by, tx, ty);
        const int reach = std::max(s.scale, 1);
        bad += tx != x || ty != y || std::abs(bx - wx) >= reach || std::abs(by - wy) >= reach;
        if (s.scale > 0) bad += x != (wx - s.box.x) / s.scale || y != (wy - s.box.y) / s.scale;
      }
    // Scaled up, every table point has its pixels and comes back as itself.
    if (s.scale > 0)
      for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x) {
          int wx = 0, wy = 0, tx = 0, ty = 0;
          comp.ToWindow(x, y, wx, wy);
          comp.ToTable(wx, wy, tx, ty);
          bad += tx != x || ty != y;
        }
    EXPECT_EQ(bad, 0);
    // Outside the art, the nearest edge of the table.
    int x = 0, y = 0;
    comp.ToTable(-5, s.h + 100, x, y);
    EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({0, 599}));
    comp.ToTable(s.box.x + s.box.w, -3, x, y);
    EXPECT_EQ(std::vector<int>({x, y}), std::vector<int>({799, 0}));
  }
}

TEST(ClassicCompositor, ColoursFollowTheDisplaysLayout) {
  std::vector<uint16_t> back(kScreenWidth * kScreenHeight, 0x7C00);  // red in 5-5-5, not in 5-6-5
  ClassicCompositor comp;
  comp.Configure(PixelLayout::FromMasks(0x7C00, 0x03E0, 0x001F), 800, 600);
  Canvas canvas = Fresh(800, 600);
  std::vector<PresentRect> written;
  comp.Compose(back.data(), nullptr, canvas, written);
  EXPECT_EQ(canvas.Row(10)[10], 0xFFFF0000u);
  comp.Configure(PixelLayout{}, 800, 600);
  comp.Compose(back.data(), nullptr, canvas, written);
  EXPECT_EQ(canvas.Row(10)[10], Rgb565(0x7C00));
}
