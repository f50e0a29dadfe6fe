// The display's two text routines over the real rasterizer: the shadow, the background modes and
// the font the settings describe.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "gfx/display.h"
#include "platform/headless/headless_backend.h"
#include "platform/platform.h"
#include "platform/text.h"

namespace {
class DisplayText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(display.Init(backend), 1);
    px = display.BackPixels();
    Clear();
    if (!display.Fonts().Available()) GTEST_SKIP() << "no fonts on this machine";
  }
  void TearDown() override {
    display.Release();
  }
  void Clear(uint16_t v = kGrey) { std::fill(px, px + kScreenWidth * kScreenHeight, v); }
  std::vector<uint16_t> Snapshot() const { return std::vector<uint16_t>(px, px + kScreenWidth * kScreenHeight); }
  // Bounding box of the pixels that differ from `v`.
  struct Box {
    int left = 800, top = 600, right = -1, bottom = -1;
  };
  Box Changed(uint16_t v = kGrey) const {
    Box b;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (px[y * kScreenWidth + x] != v) {
          b.left = std::min(b.left, x);
          b.top = std::min(b.top, y);
          b.right = std::max(b.right, x);
          b.bottom = std::max(b.bottom, y);
        }
    return b;
  }
  static constexpr uint16_t kGrey = 0x8410;
  HeadlessBackend backend;
  Display display;
  uint16_t* px = nullptr;
};

TEST_F(DisplayText, ShadowTextPutsBlackOneStepRightAndDownOfTheGlyphs) {
  display.DrawShadowText(100, 100, "Menu", 0xFFFF, 0);  // yellow
  const uint16_t yellow = 0xFFE0;
  int shadowPixels = 0, fullYellow = 0;
  for (int y = 95; y < 130; ++y) {
    for (int x = 95; x < 200; ++x) {
      if (px[y * kScreenWidth + x] != yellow) continue;
      ++fullYellow;
      // Wherever the yellow text leaves its lower-right neighbour uncovered, the shadow shows.
      uint16_t below = px[(y + 1) * kScreenWidth + x + 1];
      if (below != yellow) {
        EXPECT_NE(below, kGrey) << "no shadow at " << x + 1 << "," << y + 1;
        shadowPixels += below == 0;
      }
    }
  }
  EXPECT_GT(fullYellow, 20);
  EXPECT_GT(shadowPixels, 5);
}

TEST_F(DisplayText, BlackShadowTextHasNoShadow) {
  display.DrawShadowText(100, 100, "Menu", 0, 0);
  Box black = Changed();
  Clear();
  display.DrawShadowText(100, 100, "Menu", 0x00FFFFFF, 0);
  Box white = Changed();
  EXPECT_EQ(white.right, black.right + 1) << "the shadow reaches one column further";
  EXPECT_EQ(white.bottom, black.bottom + 1);
}

TEST_F(DisplayText, TransparentModeChangesOnlyGlyphsOpaqueFillsTheCell) {
  display.SetTextBackMode(1);
  display.DrawText(50, 50, "iiii");
  std::vector<uint16_t> transparent = Snapshot();
  int untouchedInside = 0;
  Box t = Changed();
  for (int y = t.top; y <= t.bottom; ++y)
    for (int x = t.left; x <= t.right; ++x) untouchedInside += transparent[y * kScreenWidth + x] == kGrey;
  EXPECT_GT(untouchedInside, 0) << "between the glyphs the background stays";

  Clear();
  display.SetTextBackMode(2);
  display.SetTextBackColour(0xFF0000);  // blue as a colour reference
  display.DrawText(50, 50, "iiii");
  int blue = 0;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) blue += px[i] == 0x001F;
  EXPECT_GT(blue, untouchedInside) << "the cell is filled with the background colour";
}

TEST_F(DisplayText, AfterInitTextIsBlackAndSixteenPixelsHigh) {
  EXPECT_EQ(display.textColour, 0u);
  EXPECT_EQ(display.font[0], 16);
  display.DrawText(10, 10, "Hg");
  Box b = Changed();
  ASSERT_GE(b.right, b.left);
  EXPECT_GE(b.top, 10);
  EXPECT_LE(b.bottom, 10 + 16);
  EXPECT_GE(b.bottom - b.top + 1, 11) << "ascender to descender of a 16-pixel font";
  bool sawBlack = false;
  for (int i = 0; i < kScreenWidth * kScreenHeight; ++i) sawBlack |= px[i] == 0;
  EXPECT_TRUE(sawBlack);
}

TEST_F(DisplayText, TextAtTheEdgesStaysOnTheSurface) {
  // Drawn partly off every edge; the sanitizers catch any write past the buffer.
  display.DrawShadowText(790, 590, "Edge of the world", 0xFFFF, 0);
  display.DrawShadowText(-30, -8, "Edge of the world", 0xFFFF, 0);
  display.SetTextBackMode(2);
  display.DrawText(795, -5, "WWWW");
  display.DrawText(-100, 595, "WWWW");
  Box b = Changed();
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 799);
}
}  // namespace

namespace {
TEST_F(DisplayText, TabsLineTextUpAtTheTabStopsWhateverComesBefore) {
  EXPECT_EQ(NextTabStop(0), Display::kTabStop);
  EXPECT_EQ(NextTabStop(Display::kTabStop - 1), Display::kTabStop);
  EXPECT_EQ(NextTabStop(Display::kTabStop), 2 * Display::kTabStop);
  // The text after the tab starts at the same column after a narrow and a wide word, and after a
  // leading tab: it is drawn exactly as that text alone at the stop.
  display.DrawText(100 + Display::kTabStop, 100, "grip");
  const auto alone = Snapshot();
  for (const char* line : {"i\tgrip", "WWWW\tgrip", "\tgrip"}) {
    Clear();
    display.DrawText(100, 100, line);
    const char* head = line;
    std::string before(head, std::strchr(head, '\t'));
    // Without what comes before the tab, the picture is the same.
    if (!before.empty()) {
      const auto withHead = Snapshot();
      Clear();
      display.DrawText(100, 100, before.c_str());
      const auto headOnly = Snapshot();
      std::vector<uint16_t> rest(withHead.size());
      for (size_t i = 0; i < rest.size(); ++i) rest[i] = headOnly[i] != kGrey ? kGrey : withHead[i];
      std::vector<uint16_t> expected(alone.size());
      for (size_t i = 0; i < expected.size(); ++i) expected[i] = headOnly[i] != kGrey ? kGrey : alone[i];
      EXPECT_EQ(rest, expected) << line;
    } else {
      EXPECT_EQ(Snapshot(), alone) << line;
    }
  }
  // Two tabs go on two stops.
  Clear();
  display.DrawText(100, 100, "\t\tgrip");
  const Box b = Changed();
  Clear();
  display.DrawText(100 + 2 * Display::kTabStop, 100, "grip");
  const Box c = Changed();
  EXPECT_EQ(b.left, c.left);
  EXPECT_EQ(b.right, c.right);
}
}  // namespace
