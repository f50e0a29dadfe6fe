// The presenter's parts without a display: the change tracker finds every changed pixel in a few
// disjoint rectangles, and the scaler's vector path, given only the changed part, leaves the same
// bytes as the plain path scaling the whole frame.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/sdl/change_tracker.h"
#include "platform/sdl/frame_scaler.h"

namespace {
// Checks change detection and scaling in plain memory, with no window. The tracker tests alter
// known boxes of a noise frame and compare the rectangles from Update with them, relying on an
// earlier Update that gave the tracker a frame to compare with. The scaler tests keep one surface
// up to date by scaling only changed parts and compare it byte for byte with a surface scaled
// whole. Seeded noise makes failures repeatable.
constexpr size_t kPixels = static_cast<size_t>(kScreenWidth) * kScreenHeight;

// The right and bottom edges are outside, so neighbouring rectangles share no pixel.
bool Inside(const PresentRect& r, int x, int y) { return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h; }

std::vector<uint16_t> Noise(uint32_t seed) {
  std::mt19937 rng(seed);
  std::vector<uint16_t> f(kPixels);
  for (auto& p : f) p = static_cast<uint16_t>(rng());
  return f;
}
}  // namespace

TEST(ChangeTracker, CoversEveryChangeWithFewDisjointRects) {
  struct Box {
    int x, y, w, h;
  };
  // The area limits follow tiles of 32 x 16, with the bottom row only 8 high because 600 = 37 * 16
  // + 8. The far corner at 790, 590 touches one column and the last two rows, hence 32 * 24. The
  // dragged piece needs tiles from 96, 96 to 256, 240, which is 160 x 144 and within its limit.
  struct Case {
    const char* name;
    std::vector<Box> changes;
    size_t maxRects;
    int maxArea;
  } cases[] = {
      {"one pixel", {{5, 300, 1, 1}}, 1, 32 * 16},
      {"last pixel", {{799, 599, 1, 1}}, 1, 32 * 16},
      {"a dragged piece, old and new place", {{100, 100, 130, 130}, {108, 104, 130, 130}}, 1, 192 * 160},
      {"two far corners", {{0, 0, 10, 10}, {790, 590, 10, 10}}, 2, 32 * 16 + 32 * 24},
      {"a full row", {{0, 299, 800, 1}}, 1, 800 * 32},
      {"every other tile", {}, 24, 800 * 600},
  };
  // Fills the sixth case. With 25 tiles to a row, an odd number, a step of 2 makes a chequerboard
  // of 475 single pixels; a limit of 24 rectangles forces the tracker to merge tiles.
  for (int t = 0; t < 25 * 38; t += 2) cases[5].changes.push_back({(t % 25) * 32, (t / 25) * 16, 1, 1});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChangeTracker tracker;
    std::vector<uint16_t> frame = Noise(1);
    const auto& first = tracker.Update(frame.data());
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (PresentRect{0, 0, kScreenWidth, kScreenHeight}));
    EXPECT_TRUE(tracker.Update(frame.data()).empty());

    // The flip alters every pixel it touches once. Where the two places of the dragged piece
    // overlap it is applied twice and restores the old value, so only the rims differ, yet the
    // single rectangle must span the middle too.
    for (const Box& b : c.changes)
      for (int y = b.y; y < std::min(b.y + b.h, kScreenHeight); ++y)
        for (int x = b.x; x < std::min(b.x + b.w, kScreenWidth); ++x)
          frame[static_cast<size_t>(y) * kScreenWidth + x] ^= 0x0421;
    const std::vector<PresentRect> rects = tracker.Update(frame.data());
    EXPECT_LE(rects.size(), c.maxRects);
    int area = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
      const PresentRect& r = rects[i];
      EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.w > 0 && r.h > 0 && r.x + r.w <= kScreenWidth &&
                  r.y + r.h <= kScreenHeight);
      area += r.w * r.h;
      // Starting at i + 1 tests each pair once. Rectangles that merely touch do not count as
      // overlapping, and since none overlap, the summed area is the true one.
      for (size_t j = i + 1; j < rects.size(); ++j) {
        const PresentRect& o = rects[j];
        EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h) << "overlap";
      }
    }
    EXPECT_LE(area, c.maxArea);
    for (const Box& b : c.changes)
      for (int y = b.y; y < std::min(b.y + b.h, kScreenHeight); ++y)
        for (int x = b.x; x < std::min(b.x + b.w, kScreenWidth); ++x) {
          bool covered = false;
          for (const PresentRect& r : rects) covered = covered || Inside(r, x, y);
          ASSERT_TRUE(covered) << x << "," << y;
        }
    EXPECT_TRUE(tracker.Update(frame.data()).empty()) << "the kept frame took the change over";
    // Forgetting the kept frame makes even an unchanged frame come back as one whole rectangle.
    tracker.Reset();
    EXPECT_EQ(tracker.Update(frame.data()).size(), 1u);
  }
}

TEST(ChangeTracker, GivenTheChangedBoxesItFindsWhatAWholeCompareFinds) {
  // Told boxes are hints about where to look and may reach beyond the frame, such as one from -40
  // to 10. They must neither add unchanged tiles to the result nor cause reads outside the frame.
  struct Case {
    const char* name;
    std::vector<PresentRect> changes;  // changed, and told
    std::vector<PresentRect> quiet;    // told, but drawn the same again
  } cases[] = {
      {"nothing told", {}, {}},
      {"told, unchanged", {}, {{100, 100, 130, 130}}},
      {"a dragged piece", {{100, 100, 130, 130}, {108, 104, 130, 130}}, {{90, 90, 160, 160}}},
      {"off tile edges, at the frame's end", {{31, 15, 2, 2}, {797, 597, 3, 3}}, {{-40, -40, 50, 50}, {790, 590, 60, 60}}},
      {"a full row and a column", {{0, 299, 800, 1}, {433, 0, 1, 600}}, {}},
      {"the whole frame", {{0, 0, 800, 600}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One tracker compares everything and serves as the reference for the one that is given boxes.
    // Both take the same first frame, so they start from equal kept frames.
    ChangeTracker whole, told;
    std::vector<uint16_t> frame = Noise(4);
    whole.Update(frame.data());
    told.Update(frame.data());
    for (const PresentRect& b : c.changes)
      for (int y = b.y; y < b.y + b.h; ++y)
        for (int x = b.x; x < b.x + b.w; ++x) frame[static_cast<size_t>(y) * kScreenWidth + x] ^= 0x0801;
    std::vector<PresentRect> boxes = c.changes;
    boxes.insert(boxes.end(), c.quiet.begin(), c.quiet.end());
    // An empty list passed by pointer says that nothing changed, unlike a null pointer, which asks
    // for a full compare.
    const FrameChanges changes{boxes.data(), boxes.size()};
    const std::vector<PresentRect> expected = whole.Update(frame.data());
    EXPECT_EQ(told.Update(frame.data(), &changes), expected);
    ASSERT_NE(told.Kept(), nullptr);
    // Equal rectangles are not enough: a part left out of the kept copy would give wrong changes
    // on the next Update.
    EXPECT_EQ(std::memcmp(told.Kept(), frame.data(), kPixels * sizeof(uint16_t)), 0) << "the kept frame took the change over";
  }
}

TEST(FrameScaler, ChangedPartsScaledByEveryPathEqualTheWholeFramePlain) {
  const SurfaceLayout xrgb{4, 16, 8, 0, 8, 8, 8, 0};
  const SurfaceLayout abgr{4, 0, 8, 16, 8, 8, 8, 0xFF000000u};
  const SurfaceLayout rgb565{2, 11, 5, 0, 5, 6, 5, 0};
  const PixelMasks m565{0xF800, 0x07E0, 0x001F}, m555{0x7C00, 0x03E0, 0x001F};
  struct Case {
    int surfaceW, surfaceH;
    PresentRect box;
    ScaleFilter filter;
    SurfaceLayout layout;
    PixelMasks masks;
  } cases[] = {
      {800, 600, {0, 0, 800, 600}, ScaleFilter::Nearest, xrgb, m565},
      {800, 600, {0, 0, 800, 600}, ScaleFilter::Smooth, rgb565, m565},
      {1024, 768, {0, 0, 1024, 768}, ScaleFilter::Smooth, xrgb, m565},
      {1024, 768, {0, 0, 1024, 768}, ScaleFilter::Nearest, abgr, m555},
      {1600, 1200, {0, 0, 1600, 1200}, ScaleFilter::Nearest, rgb565, m565},
      {1366, 768, {171, 0, 1024, 768}, ScaleFilter::Smooth, abgr, m555},
      {1280, 1024, {0, 32, 1280, 960}, ScaleFilter::Smooth, rgb565, m555},
      {643, 517, {3, 15, 637, 478}, ScaleFilter::Smooth, xrgb, m565},  // smaller than the table
      {643, 517, {3, 15, 637, 478}, ScaleFilter::Nearest, xrgb, m565},
  };
  const PresentRect changes[] = {
      {0, 0, 1, 1}, {799, 599, 1, 1}, {96, 64, 160, 144}, {0, 296, 800, 16}, {400, 0, 32, 600}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.surfaceW << "x" << c.surfaceH
                                    << (c.filter == ScaleFilter::Smooth ? " smooth" : " nearest") << " "
                                    << c.layout.bytesPerPixel * 8 << " bits");
    // The 12 spare bytes make rows longer than their pixels, so a path that mistakes width for
    // pitch goes wrong.
    const int pitch = c.surfaceW * c.layout.bytesPerPixel + 12;
    FrameScaler scaler;
    scaler.Configure(c.masks, c.layout, c.box, c.filter);
    std::vector<uint16_t> frame = Noise(2);
    std::vector<uint8_t> plain(static_cast<size_t>(pitch) * c.surfaceH, 0xA5);
    // Both surfaces start with the same filler, so a stray write by one path outside the box shows
    // up as a difference.
    std::vector<uint8_t> fast = plain;
    const PresentRect whole{0, 0, kScreenWidth, kScreenHeight};
    EXPECT_EQ(scaler.Scale(frame.data(), whole, plain.data(), pitch, ScalePath::Plain), c.box);
    EXPECT_EQ(scaler.Scale(frame.data(), whole, fast.data(), pitch, ScalePath::Vector), c.box);
    ASSERT_EQ(fast, plain);

    std::mt19937 rng(3);
    for (const PresentRect& ch : changes) {
      for (int y = ch.y; y < ch.y + ch.h; ++y)
        for (int x = ch.x; x < ch.x + ch.w; ++x)
          frame[static_cast<size_t>(y) * kScreenWidth + x] = static_cast<uint16_t>(rng());
      // Only the changed part is scaled into the surface kept from before. If the smooth filter's
      // effect on neighbouring pixels were left out, stale bytes would remain and differ from the
      // whole rescale.
      const PresentRect wrote = scaler.Scale(frame.data(), ch, fast.data(), pitch, ScalePath::Vector);
      const PresentRect reach = scaler.Reach(ch);
      // Reach counts from the box's corner, while Scale reports surface coordinates; with the box
      // at 171, a reach starting at 0 is written from 171. When shrinking, a changed pixel may
      // touch no output at all, and the result is then an empty rectangle.
      EXPECT_EQ(wrote, (reach.w ? PresentRect{c.box.x + reach.x, c.box.y + reach.y, reach.w, reach.h} : PresentRect{}));
      scaler.Scale(frame.data(), whole, plain.data(), pitch, ScalePath::Plain);
      ASSERT_EQ(fast, plain) << "change at " << ch.x << "," << ch.y;
    }
  }
}

TEST(FrameScaler, ColoursAndFilters) {
  const SurfaceLayout xrgb{4, 16, 8, 0, 8, 8, 8, 0};
  std::vector<uint16_t> frame(kPixels, 0);
  frame[0] = 0xF800;  // red
  frame[1] = 0x07E0;  // green
  frame[2] = 0xFFFF;  // white
  for (ScaleFilter filter : {ScaleFilter::Nearest, ScaleFilter::Smooth}) {
    FrameScaler scaler;
    scaler.Configure(PixelMasks{}, xrgb, {0, 0, 800, 600}, filter);  // one to one: a copy either way
    std::vector<uint32_t> out(kPixels);
    scaler.Scale(frame.data(), {0, 0, 800, 600}, reinterpret_cast<uint8_t*>(out.data()), 800 * 4);
    EXPECT_EQ(out[0], 0xFF0000u);
    EXPECT_EQ(out[1], 0x00FF00u);
    EXPECT_EQ(out[2], 0xFFFFFFu);
    EXPECT_EQ(out[3], 0u);
  }
  // Doubled: nearest repeats a pixel, smooth blends a quarter of the neighbour into it.
  const int w = 1600, h = 1200;
  std::vector<uint32_t> out(static_cast<size_t>(w) * h);
  FrameScaler nearest, smooth;
  nearest.Configure(PixelMasks{}, xrgb, {0, 0, w, h}, ScaleFilter::Nearest);
  smooth.Configure(PixelMasks{}, xrgb, {0, 0, w, h}, ScaleFilter::Smooth);
  nearest.Scale(frame.data(), {0, 0, 800, 600}, reinterpret_cast<uint8_t*>(out.data()), w * 4);
  // Output pixels 2 and 3 both come from source pixel 1, since 2 / 2 and 3 / 2 round down to 1.
  EXPECT_EQ(out[2], 0x00FF00u);
  EXPECT_EQ(out[3], 0x00FF00u);
  smooth.Scale(frame.data(), {0, 0, 800, 600}, reinterpret_cast<uint8_t*>(out.data()), w * 4);
  EXPECT_EQ(out[0], 0xFF0000u);  // the edge clamps
  // The centre of output pixel 2 lies at 2.5 / 2 - 0.5 = 0.75 in the source, a quarter of the way
  // back from green to red. That gives 255 / 4, about 64 or 0x40, of red and about 191 or 0xBF of
  // green.
  EXPECT_EQ(out[2], 0x40BF00u);  // 3/4 green, 1/4 red
}
