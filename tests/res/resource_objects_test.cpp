// The resource objects over a real pack: sharing of cached entries, load and unload, frames,
// masks and their shared base, the puzzle picture from a pack and from a TGA file, and entries
// damaged in every field an object reads.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "gfx/palette_lookup.h"
#include "gfx/pixel_layout.h"
#include "pack/pack_library.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/masked_picture.h"
#include "res/picture.h"
#include "res/puzzle_palette.h"
#include "res/puzzle_picture.h"
#include "res_pack.h"
#include "tga_files.h"

using namespace res_test;

namespace {

namespace fs = std::filesystem;

// The tests write 800 and 600 out in their own bounds, so they rely on these two constants having
// those values.
constexpr int kSurface = kScreenWidth * kScreenHeight;
// Extra pixels behind the last row. A write that runs past the end of the surface lands here and
// changes the canary, where GuardIntact finds it.
constexpr int kGuard = 4096;
constexpr uint16_t kCanary = 0x5A5A;
// Drawn counts pixels that differ from this value, so a test that counts must draw no colour equal
// to it. The base picture's colours, 0x0800 to 0x0EF9, stay below it.
constexpr uint16_t kBackground = 0x1234;

// A 4 x 3 picture at (10, 20): index 0 in the corners, colours 1..3 elsewhere.
Image Small() {
  Image im;
  im.at = {0, 0, 10, 20, 4, 3};
  im.palette[1] = 0xF800;
  im.palette[2] = 0x07E0;
  im.palette[3] = 0xFFFF;
  // Rows of four: 0 1 2 0, then 3 1 2 3, then 0 2 1 0. The rows differ, so a clipped drawing that
  // starts at the wrong row or column shows a wrong colour.
  im.pixels = {0, 1, 2, 0, 3, 1, 2, 3, 0, 2, 1, 0};
  return im;
}

// One frame of an animation: 2 x 2 at (50, 60), all of colour `c`.
Image Frame(uint16_t c) {
  Image im;
  im.at = {0, 0, 50, 60, 2, 2};
  im.palette[1] = c;
  im.pixels = {1, 1, 1, 1};
  return im;
}

// 77 x 6 with varied indices; colour 0 at indices 0 and 9, and at index 5 the lowest green bit
// alone, which is 0 (transparent) on a 5-5-5 display only.
Image Varied(int ox, int oy) {
  Image im;
  im.at = {0, 0, ox, oy, 77, 6};
  // The sum wraps in 16 bits for high indices: 255 gives 0x10840, stored as 0x0840. None of them
  // lands on 0, so the transparent entries are just the ones set on purpose.
  for (int i = 1; i < 256; ++i) im.palette[i] = static_cast<uint16_t>(i * 0x0101 + 0x0841);
  im.palette[9] = 0;
  im.palette[5] = 0x0020;
  // The tests are tried in order: 0 wins over 9, and 9 over 5. Pixel 13 gets 9, pixel 17 gets 5,
  // pixel 53 gets 53 * 29 % 256 = 1. The width of 77 is no multiple of 8 or 16, so a loop taking
  // pixels in such groups also has a rest to draw.
  for (int i = 0; i < 77 * 6; ++i) im.pixels.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0 : i % 13 == 0 ? 9 : i % 17 == 0 ? 5 : i * 29 % 256));
  return im;
}

constexpr int kBaseW = 64;
constexpr int kBaseH = 32;
Image Base() {
  Image im;
  im.at = {0, 0, 0, 0, kBaseW, kBaseH};
  // Steps of 7 give each index its own colour, and index 0 is 0x0800 rather than 0, so any base
  // pixel that is drawn can be seen and told apart by its index.
  for (int i = 0; i < 256; ++i) im.palette[i] = static_cast<uint16_t>(0x0800 + i * 7);
  for (int y = 0; y < kBaseH; ++y)
    for (int x = 0; x < kBaseW; ++x) im.pixels.push_back(static_cast<uint8_t>((x * 3 + y * 5) % 256));
  return im;
}

// The region: 16 x 8 at (8, 4), a checkerboard of 2 x 2 blocks.
const Placement kRegion = {0, 0, 8, 4, 16, 8};
// Coordinates count from the region's own corner, not the screen. (0, 0) and (1, 1) are in, (2, 0)
// is out, (2, 2) is in; over 16 x 8 that makes 64 of 128 pixels.
bool InRegion(int x, int y) { return ((x / 2) + (y / 2)) % 2 == 0; }

// Gives each test its own folder holding a pack named pint, a library over that folder and a
// guarded surface to draw on. Objects a test makes must end before the library does, unless they
// are left for the pack to end.
class ResourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessaro-res-XXXXXX").string();
    // mkdtemp writes the unique name over the six X's in the string itself, so the pattern has to
    // end in them and be writable.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    surface_.assign(kSurface + kGuard, kCanary);
    std::fill(surface_.begin(), surface_.begin() + kSurface, kBackground);
    // The target holds a raw pointer into surface_, so the vector may be refilled in a test but
    // must not be resized.
    to_ = DrawTarget{surface_.data(), nullptr, false};
    WritePint();
    library_ = std::make_unique<PackLibrary>(dir_.c_str());
    // The library is given the address, not a copy: a test that assigns layout_ later, before its
    // first load, gets palettes converted to the new layout.
    library_->UseLayout(&layout_);
  }
  void TearDown() override {
    // The library and its packs end before the folder with their files is removed.
    library_.reset();
    fs::remove_all(dir_);
  }

  void WritePint() {
    PackWriter w;
    w.AddEntry("glass", MakeTag("gla0"), PictureBytes("gla0", Small()));
    Image opaque = Small();
    // Same pixels as the glass entry under another tag and at another place, so one test can draw
    // both without overlap and compare how colour 0 is treated.
    opaque.at = {0, 0, 100, 100, 4, 3};
    w.AddEntry("opaque", MakeTag("fon0"), PictureBytes("fon0", opaque));
    std::vector<BlockRef> frames;
    // The frames go in as blocks first, because the animation's descriptor is built from the
    // references AddBlock returns.
    for (uint16_t c : {0x1111, 0x2222, 0x3333}) frames.push_back(w.AddBlock(PictureBytes("gla0", Frame(c))));
    w.AddEntry("anim", MakeTag("ani0"), AnimationBytes(frames, 3));
    w.AddEntry("base", MakeTag("fon0"), PictureBytes("fon0", Base()));
    // 16 pixels take 2 bytes, padded to 32 bits: a stride of 4. The name ties the mask to the base
    // entry added above.
    w.AddEntry("region", MakeTag("bitm"), MaskBytes(kRegion, 4, "base", InRegion, 8));
    w.AddEntry("region2", MakeTag("bitm"), MaskBytes(kRegion, 4, "base", InRegion, 8));
    // Rows stored 8 bytes apart, twice the padded width of 16 pixels.
    w.AddEntry("region_wide", MakeTag("bitm"), MaskBytes(kRegion, 8, "base", InRegion, 8));
    Image puzzle = Base();
    // A stored place of (3, 5) differs from the table place, so the puzzle test can tell that
    // loading replaces it.
    puzzle.at = {0, 0, 3, 5, kBaseW, kBaseH};
    w.AddEntry("photo", MakeTag("fons"), PictureBytes("fons", puzzle));
    w.AddEntry("varied_glass", MakeTag("gla0"), PictureBytes("gla0", Varied(300, 200)));
    w.AddEntry("varied_opaque", MakeTag("fon0"), PictureBytes("fon0", Varied(20, 400)));
    AddDamaged(w);
    ASSERT_TRUE(w.Write(dir_ + "pint"));
  }

  // In each entry one thing is wrong and the rest is kept plausible, so that a load which fails
  // does so for that one reason. The exception is m_far, which loads and is there to test
  // clipping.
  void AddDamaged(PackWriter& w) {
    auto picture = [&](const char* name, Placement at, size_t pixels) {
      Image im = Small();
      im.at = at;
      im.pixels.assign(pixels, 1);
      w.AddEntry(name, MakeTag("gla0"), PictureBytes("gla0", im));
    };
    Bytes shortPicture = PictureBytes("gla0", Small());
    // The whole entry is 32 bytes of header, 512 of palette and 12 pixels, 556 in all. A cut at
    // 100 falls inside the palette.
    shortPicture.resize(100);
    w.AddEntry("p_short", MakeTag("gla0"), shortPicture);
    picture("p_toobig", {0, 0, 0, 0, 1000, 1000}, 12);
    picture("p_zero", {0, 0, 0, 0, 0, 3}, 12);
    // -4 times -3 is 12, exactly the number of pixels stored, so a check of the product alone
    // would let this through.
    picture("p_negative", {0, 0, 0, 0, -4, -3}, 12);
    // Size and pixel count are right here; only the place is wrong. x + offsetX is 2^31, one more
    // than a signed 32-bit integer holds.
    picture("p_farout", {1 << 30, 0, 1 << 30, 0, 4, 3}, 12);

    const BlockRef good = w.AddBlock(PictureBytes("gla0", Frame(0x1111)));
    w.AddEntry("a_zero", MakeTag("ani0"), AnimationBytes({}, 0));
    // One frame reference against the largest possible count. At 12 bytes a reference, the table
    // size wraps if it is worked out in 32 bits.
    w.AddEntry("a_huge", MakeTag("ani0"), AnimationBytes({good}, 0xFFFFFFFFu));
    w.AddEntry("a_past", MakeTag("ani0"), AnimationBytes({good, good}, 5));
    // The first frame is good and the second block has 100 bytes, too few for a header and
    // palette, so the load has to give up after a frame has already passed.
    w.AddEntry("a_small", MakeTag("ani0"), AnimationBytes({good, w.AddBlock(Bytes(100, 1))}, 2));
    Image wide = Frame(0x1111);
    wide.at.width = 500;
    // The second frame claims 500 x 2 pixels but stores four.
    w.AddEntry("a_badframe", MakeTag("ani0"), AnimationBytes({good, w.AddBlock(PictureBytes("gla0", wide))}, 2));
    // The offset points a gigabyte into a file of some kilobytes.
    w.AddEntry("a_noblock", MakeTag("ani0"), AnimationBytes({good, BlockRef{1u << 30, 600, 600}}, 2));

    const Placement wideRegion = {0, 0, 0, 0, 64, 8};
    // 64 pixels need 8 bytes a row and the stride gives 4. The region itself fits the base, so the
    // stride is the only fault.
    w.AddEntry("m_stride", MakeTag("bitm"), MaskBytes(wideRegion, 4, "base", InRegion, 8));
    w.AddEntry("m_short", MakeTag("bitm"), MaskBytes(kRegion, 4, "base", InRegion, 7));
    // The name has 16 characters and fills its field, leaving no zero to end it.
    w.AddEntry("m_noname", MakeTag("bitm"), MaskBytes(kRegion, 4, "base_long_name_x", InRegion, 8));
    w.AddEntry("m_path", MakeTag("bitm"), MaskBytes(kRegion, 4, "../base", InRegion, 8));
    Bytes cut = MaskBytes(kRegion, 4, "base", InRegion, 8);
    // The header is 52 bytes, with the name at 36 to 51. The cut leaves the four letters of the
    // name but not the whole field.
    cut.resize(40);
    w.AddEntry("m_header", MakeTag("bitm"), cut);
    // Only the region's first 4 x 4 pixels lie on the 64 x 32 base; the rest reaches past its
    // right and bottom edges.
    w.AddEntry("m_far", MakeTag("bitm"), MaskBytes({0, 0, 60, 28, 16, 8}, 4, "base", InRegion, 8));
  }

  Pack* Pint() { return library_->GetPack("pint"); }
  // There is no bounds check: x and y must be on the screen.
  uint16_t At(int x, int y) const { return surface_[static_cast<size_t>(y) * kScreenWidth + x]; }
  void ClearSurface() { std::fill(surface_.begin(), surface_.begin() + kSurface, kBackground); }
  bool GuardIntact() const {
    return std::all_of(surface_.begin() + kSurface, surface_.end(), [](uint16_t v) { return v == kCanary; });
  }
  // Pixels of the surface that differ from the background.
  int Drawn() const {
    return static_cast<int>(std::count_if(surface_.begin(), surface_.begin() + kSurface, [](uint16_t v) { return v != kBackground; }));
  }

  std::string dir_;
  std::vector<uint16_t> surface_;
  DrawTarget to_;       // the surface, no damage log
  PixelLayout layout_;  // the layout the library's pictures are converted to
  std::unique_ptr<PackLibrary> library_;
};

TEST_F(ResourceTest, ObjectsOnOneEntryShareDataPaletteAndPlace) {
  // On 5-5-5 a second conversion would change the colours, so it shows.
  layout_ = PixelLayout::FromMasks(0x7C00, 0x03E0, 0x001F);
  Picture a(library_.get(), "glass", "pint");
  Picture b(library_.get(), "glass", "pint");
  a.Load();
  b.Load();
  ASSERT_TRUE(a.IsLoaded() && b.IsLoaded());
  EXPECT_EQ(a.GetPixels(), b.GetPixels());
  EXPECT_EQ(a.Tag(), MakeTag("gla0"));
  // Only the object whose load brought the entry in reports its tag; the one that found it cached
  // keeps 0.
  EXPECT_EQ(b.Tag(), 0u);
  EXPECT_EQ(Pint()->CachedUses("glass"), 2);
  // 0xF800 becomes 0x7C00 once. Converted again as if it were 5-6-5, it would turn into 0x3E00.
  EXPECT_EQ(a.GetPalette()[1], 0x7C00);
  EXPECT_EQ(a.GetPalette()[3], 0x7FFF);

  // MoveTo sets the sum of x and the offset, so the sum is what is compared. The place belongs to
  // the shared entry, which is why b moves with a.
  a.MoveTo(200, 100);
  EXPECT_EQ(b.GetPlacement()->x + b.GetPlacement()->offsetX, 200);
  EXPECT_EQ(b.GetPlacement()->y + b.GetPlacement()->offsetY, 100);

  a.Unload();
  EXPECT_EQ(Pint()->CachedUses("glass"), 1);
  // The data must outlive a's unload as long as b uses it, and b still leaves colour 0 out
  // although its own tag is 0.
  b.Draw(to_);
  EXPECT_EQ(At(201, 100), 0x7C00);
  EXPECT_EQ(At(200, 101), 0x7FFF);
  EXPECT_EQ(At(200, 100), kBackground);
  b.Unload();
  // -1 means the entry is no longer in the cache, as opposed to a count of users.
  EXPECT_EQ(Pint()->CachedUses("glass"), -1);
}

TEST_F(ResourceTest, LoadTwiceAndUnloadTwiceAreHarmless) {
  Picture p(library_.get(), "glass", "pint");
  p.Load();
  p.Load();
  // The second load takes no second use. Otherwise the single effective unload below would leave
  // the entry cached.
  EXPECT_EQ(Pint()->CachedUses("glass"), 1);
  p.Unload();
  p.Unload();
  EXPECT_FALSE(p.IsLoaded());
  EXPECT_EQ(Pint()->CachedUses("glass"), -1);
  // Unloaded: draws nothing, hits nothing, ignores moves.
  p.Draw(to_);
  p.DrawAt(to_, 0, 0);
  p.MoveBy(5, 5);
  EXPECT_EQ(p.HitTest(11, 20), nullptr);
  EXPECT_EQ(p.GetPlacement(), nullptr);
  EXPECT_EQ(Drawn(), 0);
  p.Load();
  ASSERT_TRUE(p.IsLoaded());
  // The move made while unloaded was dropped, not saved up for the next load.
  EXPECT_EQ(p.GetPlacement()->x, 0);
}

TEST_F(ResourceTest, TransparentAndOpaqueDrawingAndHits) {
  Picture glass(library_.get(), "glass", "pint");
  Picture opaque(library_.get(), "opaque", "pint");
  glass.Load();
  opaque.Load();
  glass.Draw(to_);
  opaque.Draw(to_);
  EXPECT_EQ(At(10, 20), kBackground);  // colour 0 left out
  EXPECT_EQ(At(11, 20), 0xF800);
  EXPECT_EQ(At(100, 100), 0);  // an opaque picture writes it
  EXPECT_EQ(glass.HitTest(10, 20), nullptr);
  EXPECT_EQ(glass.HitTest(11, 20), &glass);
  EXPECT_EQ(opaque.HitTest(100, 100), &opaque);
  // The picture covers columns 100 to 103, so 104 is the first one outside.
  EXPECT_EQ(opaque.HitTest(104, 100), nullptr);

  // Partly off the screen: drawn from the matching inner column and row.
  ClearSurface();
  glass.MoveTo(-1, -1);
  glass.Draw(to_);
  EXPECT_EQ(At(0, 0), 0xF800);  // picture (1, 1)
  EXPECT_EQ(At(2, 0), 0xFFFF);  // picture (3, 1)
  EXPECT_EQ(At(0, 1), 0x07E0);  // picture (1, 2)
  // Four columns wide at -4, the picture ends at column -1: the first position where nothing is
  // left to draw.
  glass.MoveTo(-4, 0);
  ClearSurface();
  glass.Draw(to_);
  EXPECT_EQ(Drawn(), 0);
}

// What drawing `p` must leave on `surface`: palette[index] at every pixel on the screen, colour 0
// left out when `transparent`.
std::vector<uint16_t> LookedUp(std::vector<uint16_t> surface, const Picture& p, const Placement& at, bool transparent) {
  // The surface comes in by value, so the caller's stays as it was and the changed copy is
  // returned as the expected result. The plain loop is kept simple on purpose of comparison: it
  // shares no clipping or grouping with the drawing under test.
  for (int r = 0; r < at.height; ++r)
    for (int c = 0; c < at.width; ++c) {
      const int x = at.x + at.offsetX + c, y = at.y + at.offsetY + r;
      // Looks up in the palette as loaded, already converted, so this checks the drawing and not
      // the conversion.
      const uint16_t colour = p.GetPalette()[p.GetPixels()[r * at.width + c]];
      if (x >= 0 && x < 800 && y >= 0 && y < 600 && (colour || !transparent)) surface[y * 800 + x] = colour;
    }
  return surface;
}

TEST_F(ResourceTest, PicturesDrawAsThePerPixelLookupInBothLayoutsAndOnEveryPath) {
  struct Layout {
    uint16_t red, green, blue;
  };
  for (const Layout layout : {Layout{0xF800, 0x07E0, 0x001F}, Layout{0x7C00, 0x03E0, 0x001F}}) {
    for (const bool plain : {false, true}) {
      SCOPED_TRACE(testing::Message() << "red mask " << layout.red << (plain ? ", plain loops" : ", vector units"));
      // The layout is set before the new library loads anything, since palettes are converted when
      // an entry is read.
      layout_ = PixelLayout::FromMasks(layout.red, layout.green, layout.blue);
      to_.plain = plain;
      // Freshly read, so that the palettes are converted to this layout.
      library_ = std::make_unique<PackLibrary>(dir_.c_str());
      library_->UseLayout(&layout_);
      {
        // The inner block ends these objects before the library is reset below it.
        Picture glass(library_.get(), "varied_glass", "pint");
        Picture opaque(library_.get(), "varied_opaque", "pint");
        glass.Load();
        opaque.Load();
        ASSERT_TRUE(glass.IsLoaded() && opaque.IsLoaded());
        // The lone low green bit is lost with 5-bit green, so index 5 is transparent in one layout
        // and drawn in the other.
        EXPECT_EQ(glass.GetPalette()[5] == 0, layout.green == 0x03E0);
        // A varied background instead of a flat one, so that a transparent pixel that gets
        // overwritten shows up almost whatever the value written.
        for (int i = 0; i < kSurface; ++i) surface_[i] = static_cast<uint16_t>(i * 31 + 7);
        // Worked out before the draw, because it starts from the surface as it is now.
        auto want = LookedUp(surface_, glass, *glass.GetPlacement(), true);
        glass.Draw(to_);
        ASSERT_EQ(surface_, want);
        EXPECT_GE(glass.ConvertedBytes(), 77u * 6 * 2);

        // Moved partly off the left and bottom, drawn elsewhere without moving, and the opaque one
        // partly past the right edge.
        glass.MoveTo(-5, 597);
        want = LookedUp(surface_, glass, *glass.GetPlacement(), true);
        glass.Draw(to_);
        ASSERT_EQ(surface_, want);
        Placement at = *glass.GetPlacement();
        // DrawAt takes the final screen position, so the offset is subtracted: 760 - 300 = 460 for
        // x. The copied place feeds only the expected result.
        at.x = 760 - at.offsetX;
        at.y = -2 - at.offsetY;
        want = LookedUp(surface_, glass, at, true);
        glass.DrawAt(to_, 760, -2);
        ASSERT_EQ(surface_, want);
        opaque.MoveTo(750, 100);
        want = LookedUp(surface_, opaque, *opaque.GetPlacement(), false);
        opaque.Draw(to_);
        ASSERT_EQ(surface_, want);

        // A colour that changes after the first draw is drawn with its new value.
        const_cast<uint16_t*>(glass.GetPalette())[1] = 0x4321;
        // Index 9 was transparent and now has a colour, so anything kept from the first draw is
        // out of date both in colour and in which pixels are drawn. Pixels 13 and 53 of the top
        // row, which is on the screen, use indices 9 and 1.
        const_cast<uint16_t*>(glass.GetPalette())[9] = 0x1357;
        want = LookedUp(surface_, glass, *glass.GetPlacement(), true);
        glass.Draw(to_);
        ASSERT_EQ(surface_, want);
        EXPECT_TRUE(GuardIntact());

        glass.Unload();
        EXPECT_EQ(glass.ConvertedBytes(), 0u);

        // Each frame draws its own colours, back and forth and after a reload.
        Animation anim(library_.get(), "anim", "pint");
        anim.Load();
        // -1 stands for a reload. SetFrame then refuses it, and the animation goes on with frame
        // 1, which it kept through the unload.
        for (int frame : {0, 2, 0, 1, -1}) {
          if (frame < 0) {
            anim.Unload();
            anim.Load();
          }
          anim.SetFrame(frame);
          anim.Draw(to_);
          ASSERT_EQ(At(51, 61), anim.GetPalette()[1]) << frame;
        }
      }
      // Ends the library while no object uses it and before the next round changes the layout.
      library_.reset();
    }
  }
}

TEST_F(ResourceTest, DrawAtLeavesTheStoredPlace) {
  Picture p(library_.get(), "glass", "pint");
  p.Load();
  const Placement before = *p.GetPlacement();
  p.DrawAt(to_, 300, 200);
  EXPECT_EQ(At(301, 200), 0xF800);
  EXPECT_EQ(At(300, 201), 0xFFFF);
  EXPECT_EQ(At(11, 20), kBackground);
  // Both places are copied out, since GetPlacement points at the live one and comparing through
  // the pointer would compare it with itself.
  const Placement after = *p.GetPlacement();
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
  EXPECT_EQ(p.HitTest(301, 200), nullptr);
}

TEST_F(ResourceTest, GlassPictureOfAnotherTagDrawsNothing) {
  GlassPicture g(library_.get(), "opaque", "pint");
  g.Load();
  // The wrong tag does not fail the load; it only keeps the object from drawing and being hit.
  EXPECT_TRUE(g.IsLoaded());
  g.Draw(to_);
  EXPECT_EQ(Drawn(), 0);
  EXPECT_EQ(g.HitTest(100, 100), nullptr);
  GlassPicture real(library_.get(), "glass", "pint");
  real.Load();
  real.Draw(to_);
  EXPECT_EQ(At(11, 20), 0xF800);
}

TEST_F(ResourceTest, AnimationFramesStopAtTheLast) {
  Animation a(library_.get(), "anim", "pint");
  a.SetFrame(1);  // not loaded: nothing
  a.Load();
  ASSERT_TRUE(a.IsLoaded());
  EXPECT_EQ(a.FrameCount(), 3);
  EXPECT_EQ(a.CurrentFrame(), 0);
  a.Draw(to_);
  EXPECT_EQ(At(50, 60), 0x1111);
  // Goes 1, 2 and then stays at 2: the last frame is held, with no wrap to the first.
  for (int i = 0; i < 4; ++i) a.NextFrame();
  EXPECT_EQ(a.CurrentFrame(), 2);
  for (int bad : {-1, 3, 100}) {
    a.SetFrame(bad);
    EXPECT_EQ(a.CurrentFrame(), 2) << bad;
  }
  a.Draw(to_);
  EXPECT_EQ(At(51, 61), 0x3333);
  EXPECT_EQ(a.HitTest(51, 61), &a);

  // The frame survives unload and load; MoveAllBy moves every frame, MoveBy only the shown one.
  a.SetFrame(1);
  a.Unload();
  // Unloaded, the count is 0 while the current frame number is kept for the next load.
  EXPECT_EQ(a.FrameCount(), 0);
  a.Load();
  EXPECT_EQ(a.CurrentFrame(), 1);
  a.MoveAllBy(5, 7);
  a.MoveBy(1, 0);
  // Read now, because GetPlacement follows the shown frame and the next line changes it. Frame 1
  // has moved 5 + 1 = 6, frame 0 only 5.
  const int shownX = a.GetPlacement()->x;
  a.SetFrame(0);
  EXPECT_EQ(a.GetPlacement()->x, 5);
  EXPECT_EQ(a.GetPlacement()->y, 7);
  EXPECT_EQ(shownX, 6);
  EXPECT_EQ(a.Tag(), MakeTag("ani0"));
}

TEST_F(ResourceTest, MaskedPictureDrawsAndHitsOnlyInsideItsMask) {
  MaskedPicture m(library_.get(), "region", "pint");
  m.Load();
  ASSERT_TRUE(m.IsLoaded());
  ASSERT_NE(m.Base(), nullptr);
  ASSERT_TRUE(m.Base()->IsLoaded());
  const Image base = Base();
  m.Draw(to_);
  int inside = 0;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inRect = x >= 8 && x < 24 && y >= 4 && y < 12;
      const bool in = inRect && InRegion(x - 8, y - 4);
      // The base lies at (0, 0), so screen coordinates index its pixels directly.
      const uint16_t want = in ? base.palette[base.pixels[y * kBaseW + x]] : kBackground;
      EXPECT_EQ(At(x, y), want) << x << "," << y;
      EXPECT_EQ(m.HitTest(x, y) != nullptr, in) << x << "," << y;
      inside += in;
    }
  }
  EXPECT_EQ(inside, 64);
  EXPECT_EQ(Drawn(), 64);

  // The drawing offset moves the drawing, not the region's hits.
  ClearSurface();
  m.SetDrawOffset(100, 50);
  m.Draw(to_);
  // The colour still comes from base pixel (8, 4); only the place it is drawn at has moved by
  // (100, 50).
  EXPECT_EQ(At(108, 54), base.palette[base.pixels[4 * kBaseW + 8]]);
  EXPECT_EQ(At(8, 4), kBackground);
  EXPECT_EQ(Drawn(), 64);
  EXPECT_NE(m.HitTest(8, 4), nullptr);
}

// Drawing steps the mask by the row width padded to 32 bits; the hit test by the stored stride.
TEST_F(ResourceTest, MaskedPictureDrawsByThePaddedWidthAndHitsByTheStoredStride) {
  MaskedPicture m(library_.get(), "region_wide", "pint");
  m.Load();
  ASSERT_TRUE(m.IsLoaded());
  const Image base = Base();
  m.Draw(to_);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inRect = x >= 8 && x < 24 && y >= 4 && y < 12;
      // Read 4 bytes apart, an even row is the stored row y / 2 and an odd row its unused tail.
      const bool drawn = inRect && (y - 4) % 2 == 0 && InRegion(x - 8, (y - 4) / 2);
      const uint16_t want = drawn ? base.palette[base.pixels[y * kBaseW + x]] : kBackground;
      EXPECT_EQ(At(x, y), want) << x << "," << y;
      EXPECT_EQ(m.HitTest(x, y) != nullptr, inRect && InRegion(x - 8, y - 4)) << x << "," << y;
    }
  }
}

TEST_F(ResourceTest, MaskedPictureNeverDrawsOutsideTheSurface) {
  MaskedPicture m(library_.get(), "region", "pint");
  m.Load();
  const struct {
    int dx, dy;
  } cases[] = {{790, 595}, {-20, -8}, {785, 0}, {0, 590}, {5000, 0}, {-5000, -5000}, {0, 0}};
  for (const auto& c : cases) {
    ClearSurface();
    m.SetDrawOffset(c.dx, c.dy);
    m.Draw(to_);
    EXPECT_TRUE(GuardIntact()) << c.dx << "," << c.dy;
    // Every pixel drawn is one of the region's, moved by the offset.
    int expected = 0;
    for (int y = 4; y < 12; ++y)
      for (int x = 8; x < 24; ++x)
        if (InRegion(x - 8, y - 4) && x + c.dx >= 0 && x + c.dx < 800 && y + c.dy >= 0 && y + c.dy < 600) ++expected;
    // A pixel past the right edge would land in the next row and not in the guard, so the count is
    // checked too. With (790, 595) only two columns and one row remain, which gives 2 pixels.
    EXPECT_EQ(Drawn(), expected) << c.dx << "," << c.dy;
  }
  // A region reaching past the base picture reads nothing beyond it.
  MaskedPicture far(library_.get(), "m_far", "pint");
  far.Load();
  ASSERT_TRUE(far.IsLoaded());
  ClearSurface();
  far.Draw(to_);
  int expected = 0;
  // Counts the region over the 4 x 4 pixels where it meets the base: 8.
  for (int y = 28; y < kBaseH; ++y)
    for (int x = 60; x < kBaseW; ++x) expected += InRegion(x - 60, y - 28);
  EXPECT_EQ(Drawn(), expected);
  EXPECT_GT(expected, 0);
}

TEST_F(ResourceTest, MaskedPicturesShareTheirBase) {
  // A screen's own picture of the base entry is not taken over.
  Picture own(library_.get(), "base", "pint");
  // Made with new because the order in which the two are deleted is part of the test.
  auto* m1 = new MaskedPicture(library_.get(), "region", "pint");
  auto* m2 = new MaskedPicture(library_.get(), "region2", "pint");
  m1->Load();
  m2->Load();
  Picture* base = m1->Base();
  ASSERT_NE(base, nullptr);
  EXPECT_EQ(m2->Base(), base);
  EXPECT_NE(base, &own);
  EXPECT_EQ(Pint()->ObjectUses(&own), 1);
  // The two masks share one registered base object, apart from the screen's own picture, which is
  // counted by itself.
  EXPECT_EQ(Pint()->ObjectUses(base), 2);

  // Unloading one unloads the shared base: the other stops drawing until a load brings it back.
  m1->Unload();
  m2->Draw(to_);
  EXPECT_EQ(Drawn(), 0);
  EXPECT_EQ(m2->HitTest(8, 4), nullptr);
  m1->Load();
  m2->Draw(to_);
  EXPECT_EQ(Drawn(), 64);

  delete m1;
  EXPECT_EQ(Pint()->ObjectUses(base), 1);
  EXPECT_EQ(m2->Base(), base);
  delete m2;
  // The base stays registered until its last user is deleted; -1 then says it is no longer known
  // to the pack.
  EXPECT_EQ(Pint()->ObjectUses(base), -1);
  EXPECT_EQ(Pint()->ObjectUses(&own), 1);
}

TEST_F(ResourceTest, ClosingThePackEndsObjectsStillRegistered) {
  // Left for the pack to end, in an order that puts the shared base between its users.
  (new MaskedPicture(library_.get(), "region", "pint"))->Load();
  (new MaskedPicture(library_.get(), "region2", "pint"))->Load();
  (new Animation(library_.get(), "anim", "pint"))->Load();
  // Never loaded, so the pack also has to end an object that holds no entry.
  new Picture(library_.get(), "glass", "pint");
  EXPECT_EQ(Pint()->CachedUses("base"), 1);
  library_.reset();  // the sanitizer build sees any double end or leak
}

TEST_F(ResourceTest, ObjectMadeBeforeItsPackRegistersOnLoad) {
  Picture early(library_.get(), "glass", "late");
  early.Load();
  EXPECT_FALSE(early.IsLoaded());
  // The pack appears only after a failed load. The second load has to look for it again and not
  // rely on the earlier miss.
  fs::copy_file(dir_ + "pint", dir_ + "late");
  early.Load();
  ASSERT_TRUE(early.IsLoaded());
  EXPECT_EQ(library_->GetPack("late")->ObjectUses(&early), 1);
}

TEST_F(ResourceTest, DamagedEntriesLeaveObjectsUnloaded) {
  const struct {
    const char* name;
    char kind;  // P picture, G glass, A animation, M mask
  } cases[] = {{"p_short", 'P'},    {"p_short", 'G'},  {"p_toobig", 'P'},   {"p_toobig", 'G'},  {"p_zero", 'P'},
               {"p_negative", 'P'}, {"p_farout", 'P'}, {"a_zero", 'A'},     {"a_huge", 'A'},    {"a_past", 'A'},
               {"a_small", 'A'},    {"a_badframe", 'A'}, {"a_noblock", 'A'}, {"m_stride", 'M'}, {"m_short", 'M'},
               {"m_noname", 'M'},   {"m_path", 'M'},   {"m_header", 'M'},   {"missing", 'P'}};
  for (const auto& c : cases) {
    std::unique_ptr<Picture> p;
    switch (c.kind) {
      case 'P': p = std::make_unique<Picture>(library_.get(), c.name, "pint"); break;
      case 'G': p = std::make_unique<GlassPicture>(library_.get(), c.name, "pint"); break;
      case 'A': p = std::make_unique<Animation>(library_.get(), c.name, "pint"); break;
      default: p = std::make_unique<MaskedPicture>(library_.get(), c.name, "pint"); break;
    }
    p->Load();
    EXPECT_FALSE(p->IsLoaded()) << c.name << " " << c.kind;
    p->Draw(to_);
    EXPECT_EQ(p->HitTest(0, 0), nullptr);
    // A failed load must give back what it took, or the bad entry would stay cached with a user
    // that never releases it.
    EXPECT_EQ(Pint()->CachedUses(c.name), -1) << c.name << " " << c.kind;
  }
  EXPECT_EQ(Drawn(), 0);
  EXPECT_TRUE(GuardIntact());
}

TEST_F(ResourceTest, PuzzlePictureFromAPackLiesAtTheTablePlace) {
  PuzzlePicture p(library_.get(), "photo", "pint");
  p.Load();
  ASSERT_TRUE(p.IsLoaded());
  const Placement* at = p.GetPlacement();
  EXPECT_EQ(at->x + at->offsetX, 40);
  EXPECT_EQ(at->y + at->offsetY, 28);
  p.Draw(to_);
  // Pixel 0 of the base has index 0, whose colour is 0x0800, so it is drawn and differs from the
  // background.
  EXPECT_EQ(At(40, 28), Base().palette[Base().pixels[0]]);
  EXPECT_EQ(p.HitTest(40, 28), &p);
}

void WriteTga(const std::string& path, int w, int h, bool grey) {
  using namespace tga_test;
  Header head;
  head.type = grey ? 3 : 2;
  head.depth = grey ? 8 : 24;
  head.width = static_cast<uint16_t>(w);
  head.height = static_cast<uint16_t>(h);
  // Bit 5 of the descriptor puts the origin at the top, matching the order in which the loop below
  // writes the rows.
  head.descriptor = 0x20;
  head.x = 9;  // the picture lands at the table place whatever its origin
  tga_test::Bytes data;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Red rises across and green down, each reaching 255 at the last pixel, while blue flips
      // between 0 and 255 at every step. Width and height must be at least 2, or the division is
      // by zero.
      const uint8_t r = static_cast<uint8_t>(x * 255 / (w - 1)), g = static_cast<uint8_t>(y * 255 / (h - 1)),
                    b = static_cast<uint8_t>((x + y) % 2 ? 0 : 255);
      if (grey) data.push_back(r);
      else data.insert(data.end(), {b, g, r});
    }
  const tga_test::Bytes file = File(head, {}, {}, data);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
}

TEST_F(ResourceTest, PuzzlePictureFromATgaFileKeepsThePaletteRules) {
  constexpr int w = 96, h = 64;
  WriteTga(dir_ + "photo.tga", w, h, false);
  WriteTga(dir_ + "grey.tga", w, h, true);
  for (const char* name : {"photo.tga", "grey.tga"}) {
    SCOPED_TRACE(name);
    PuzzlePicture p(library_.get(), name, "framtga");
    p.Load();
    ASSERT_TRUE(p.IsLoaded());
    EXPECT_EQ(p.Width(), w);
    EXPECT_EQ(p.Height(), h);
    const Placement* at = p.GetPlacement();
    EXPECT_EQ(at->x + at->offsetX, 40);
    EXPECT_EQ(at->y + at->offsetY, 28);
    const uint16_t* pal = p.GetPalette();
    EXPECT_EQ(pal[0], 0);
    EXPECT_EQ(pal[1], kPuzzleOutlineColour);
    // Index 0 holds the transparent colour; no other entry may read as transparent, or parts of
    // the picture would vanish.
    for (int i = 1; i < 256; ++i) EXPECT_FALSE(ReadsAsTransparent(pal[i])) << i;
    const uint8_t* px = p.GetPixels();
    // Indices 0 and 1 are reserved for the transparent and outline colours, so no picture pixel
    // may use them.
    EXPECT_TRUE(std::all_of(px, px + w * h, [](uint8_t v) { return v >= 2; }));

    // Close to the file's colours on average (dithering spreads the error, it does not add it).
    const TgaImage& image = p.Image();
    double error = 0;
    for (int i = 0; i < w * h; ++i) {
      const uint16_t mine = pal[px[i]];
      const uint16_t file = image.IsIndexed() ? image.colourMap[image.indices[i]] : image.pixels16[i];
      // Green has 6 bits against 5 for red and blue, so its difference is halved to count in the
      // same steps. The limit is then an average of under one 5-bit step per channel.
      error += std::abs((mine >> 11) - (file >> 11)) + std::abs(((mine >> 5) & 63) - ((file >> 5) & 63)) / 2.0 +
               std::abs((mine & 31) - (file & 31));
    }
    EXPECT_LT(error / (w * h * 3), 1.0);
    p.Draw(to_);
    EXPECT_EQ(At(40, 28), pal[px[0]]);
    EXPECT_EQ(p.HitTest(40 + w - 1, 28 + h - 1), &p);
  }
}

TEST_F(ResourceTest, PuzzlePictureRefusesNamesThatLeaveTheFolderAndMissingFiles) {
  fs::create_directories(dir_ + "sub");
  // This file exists and is well formed, so only the folder in its name can be the reason for
  // refusing it.
  WriteTga(dir_ + "sub/photo.tga", 8, 8, false);
  for (const char* name : {"sub/photo.tga", "../photo.tga", "nothing.tga", "pint"}) {
    PuzzlePicture p(library_.get(), name, "framtga");
    p.Load();
    EXPECT_FALSE(p.IsLoaded()) << name;
  }
}

}  // namespace
