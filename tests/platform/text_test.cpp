// The text rasterizer: fonts and cells, transparent and opaque drawing, clipping at the surface's
// edges, and the decoding of UTF-8 and Windows-1251 bytes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "platform/freetype/text_decode.h"
#include "platform/text.h"

namespace {
constexpr int kW = kScreenWidth, kH = kScreenHeight;
constexpr uint16_t kBack = 0x2104;  // a dark grey in 5-6-5
constexpr uint32_t kWhite = 0xFFFFFF;

FontRequest TimesRequest() {
  FontRequest f;
  f.face = "Times New Roman Cyr";
  f.height = 16;
  f.width = 8;
  return f;
}

// An 800 x 600 surface with guard rows above and below, so that a stray write shows.
struct Canvas {
  static constexpr int kGuardRows = 40;
  std::vector<uint16_t> buffer = std::vector<uint16_t>(static_cast<size_t>(kW) * (kH + 2 * kGuardRows), kBack);
  TextSurface surface;
  explicit Canvas(PixelMasks masks = {}) {
    surface.pixels = buffer.data() + kGuardRows * kW;
    surface.masks = masks;
  }
  uint16_t At(int x, int y) const { return surface.pixels[y * kW + x]; }
  // The box of every changed pixel in surface coordinates (rows of the guards are negative or
  // beyond 599); false when nothing changed.
  bool Changed(int& x0, int& y0, int& x1, int& y1) const {
    bool any = false;
    for (size_t i = 0; i < buffer.size(); ++i) {
      if (buffer[i] == kBack) continue;
      int x = static_cast<int>(i % kW), y = static_cast<int>(i / kW) - kGuardRows;
      if (!any) x0 = x1 = x, y0 = y1 = y;
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      any = true;
    }
    return any;
  }
};
}  // namespace

TEST(Text, FontsAreFoundAndCellsHaveTheAskedHeight) {
  FontCache fonts;
  ASSERT_TRUE(fonts.Available());
  TextExtent ui = fonts.Measure("Menu", nullptr);
  EXPECT_EQ(ui.height, 16);
  EXPECT_GT(ui.width, 20);
  FontRequest times = TimesRequest();
  EXPECT_EQ(fonts.Measure("x", &times).height, 16);
  times.height = 30;
  EXPECT_EQ(fonts.Measure("x", &times).height, 30);
  EXPECT_EQ(fonts.Measure("", nullptr).width, 0);
}

TEST(Text, WidthSetsTheAverageCharacterWidth) {
  FontCache fonts;
  const char* sample = "The quick brown fox jumps over the lazy dog 0123456789";
  const int n = static_cast<int>(std::string_view(sample).size());
  FontRequest f = TimesRequest();
  int wide = fonts.Measure(sample, &f).width;
  EXPECT_GT(wide, n * 6);
  EXPECT_LT(wide, n * 10);
  f.width = 4;
  int narrow = fonts.Measure(sample, &f).width;
  EXPECT_LT(narrow * 3, wide * 2);
  f.width = 0;  // the face's own proportions: between the two
  int natural = fonts.Measure(sample, &f).width;
  EXPECT_GT(natural, narrow);
  EXPECT_LT(natural, wide);
}

TEST(Text, InterfaceFontInkFitsTheLineStep) {
  FontCache fonts;
  Canvas c;
  fonts.Rasterize(c.surface, 100, 200, "Hgjy|", nullptr, kWhite, false, 0);
  int x0, y0, x1, y1;
  ASSERT_TRUE(c.Changed(x0, y0, x1, y1));
  EXPECT_GE(y0, 200);
  EXPECT_LT(y1 - y0 + 1, 16);
  EXPECT_LT(y1, 200 + 16);
}

TEST(Text, TransparentChangesOnlyGlyphsOpaqueFillsTheCell) {
  FontCache fonts;
  const int x = 50, y = 60;
  const char* text = "Open 123";
  TextExtent e = fonts.Measure(text, nullptr);
  ASSERT_GT(e.width, 0);

  Canvas transparent;
  fonts.Rasterize(transparent.surface, x, y, text, nullptr, kWhite, false, 0x00FF0000);
  int x0, y0, x1, y1;
  ASSERT_TRUE(transparent.Changed(x0, y0, x1, y1));
  EXPECT_GE(x0, x - 1);
  EXPECT_LE(x1, x + e.width);
  EXPECT_GE(y0, y);
  EXPECT_LT(y1, y + e.height);
  int solid = 0, untouched = 0;
  for (int yy = y; yy < y + e.height; ++yy)
    for (int xx = x; xx < x + e.width; ++xx) {
      solid += transparent.At(xx, yy) == 0xFFFF;
      untouched += transparent.At(xx, yy) == kBack;
    }
  EXPECT_GT(solid, 20);      // full coverage gives the exact colour
  EXPECT_GT(untouched, 100);  // and the background shows between the glyphs

  Canvas opaque;
  fonts.Rasterize(opaque.surface, x, y, text, nullptr, kWhite, true, 0x00FF0000);  // blue back
  ASSERT_TRUE(opaque.Changed(x0, y0, x1, y1));
  EXPECT_EQ(x0, x);
  EXPECT_EQ(y0, y);
  EXPECT_EQ(x1, x + e.width - 1);
  EXPECT_EQ(y1, y + e.height - 1);
  int blue = 0;
  for (int yy = y; yy < y + e.height; ++yy)
    for (int xx = x; xx < x + e.width; ++xx) {
      EXPECT_NE(opaque.At(xx, yy), kBack);
      blue += opaque.At(xx, yy) == 0x001F;
      // Glyph pixels land exactly where the transparent drawing put them.
      if (transparent.At(xx, yy) == 0xFFFF) {
        EXPECT_EQ(opaque.At(xx, yy), 0xFFFF);
      }
    }
  EXPECT_EQ(blue, untouched);
}

TEST(Text, FiveFiveFiveLayoutNeverSetsTheTopBit) {
  FontCache fonts;
  Canvas c(PixelMasks{0x7C00, 0x03E0, 0x001F});
  std::fill(c.buffer.begin(), c.buffer.end(), uint16_t{0});
  fonts.Rasterize(c.surface, 10, 10, "Tessaro", nullptr, 0x0000FFFF, true, 0x00808080);  // yellow on grey
  bool yellow = false;
  for (uint16_t p : c.buffer) {
    EXPECT_EQ(p & 0x8000, 0);
    yellow |= p == 0x7FE0;
  }
  EXPECT_TRUE(yellow);
  EXPECT_EQ(c.At(10, 10), 0x4210);  // the cell's corner is the grey back colour
}

TEST(Text, DrawingAtTheEdgesStaysOnTheSurface) {
  FontCache fonts;
  struct Case {
    int x, y;
    int minX, minY, maxX, maxY;  // where changes may appear
  } cases[] = {
      {795, 300, 795, 300, kW - 1, 315},
      {-30, 300, 0, 300, 300, 315},
      {300, -8, 300, 0, 600, 7},
      {300, 585, 300, 585, 600, kH - 1},
      {795, 590, 795, 590, kW - 1, kH - 1},
      {-100000, -100000, 0, 0, -1, -1},  // nothing
      {100000, 100000, 0, 0, -1, -1},
  };
  const FontRequest big = [] {
    FontRequest f = TimesRequest();
    f.height = 40;
    return f;
  }();
  // Underlined, struck out and slanted: the lines and the slant reach past the glyphs' cells.
  const FontRequest decorated = [] {
    FontRequest f = TimesRequest();
    f.height = 24;
    f.italic = f.underline = f.strikeOut = true;
    return f;
  }();
  for (const Case& k : cases) {
    for (bool opaque : {false, true}) {
      for (const FontRequest* font : {static_cast<const FontRequest*>(nullptr), &big, &decorated}) {
        Canvas c;
        const PresentRect wrote = fonts.Rasterize(c.surface, k.x, k.y, "WMWMWMWMWMWM", font, kWhite, opaque, 0x000000FF);
        int x0, y0, x1, y1;
        if (!c.Changed(x0, y0, x1, y1)) {
          EXPECT_GT(k.minX, k.maxX) << k.x << "," << k.y;
          continue;
        }
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y << " opaque " << opaque << " font " << (font ? font->height : 0));
        // What the rasterizer says it wrote holds every changed pixel: the damage log trusts it.
        EXPECT_TRUE(wrote.x <= x0 && wrote.y <= y0 && wrote.x + wrote.w > x1 && wrote.y + wrote.h > y1)
            << wrote.x << "," << wrote.y << " " << wrote.w << "x" << wrote.h;
        EXPECT_TRUE(wrote.x >= 0 && wrote.y >= 0 && wrote.x + wrote.w <= kW && wrote.y + wrote.h <= kH);
        EXPECT_GE(x0, k.minX);
        EXPECT_GE(y0, k.minY);
        EXPECT_LE(x1, k.maxX);
        if (!font) {
          EXPECT_LE(y1, k.maxY);
        }
        EXPECT_LE(y1, kH - 1);
        EXPECT_GE(y0, 0);
      }
    }
  }
}

TEST(TextDecode, Windows1251Table) {
  struct Case {
    uint8_t byte;
    uint32_t ch;
  } cases[] = {{0x41, 0x41},     {0xC0, 0x0410}, {0xDF, 0x042F}, {0xE0, 0x0430},
               {0xFF, 0x044F},   {0xA8, 0x0401}, {0xB8, 0x0451}, {0xB9, 0x2116},
               {0x88, 0x20AC},   {0x80, 0x0402}, {0x98, 0x0098}, {0xA5, 0x0490}};
  for (const Case& c : cases) EXPECT_EQ(Windows1251ToUnicode(c.byte), c.ch) << int{c.byte};
}

TEST(TextDecode, Utf8WhenValidElseWindows1251) {
  using V = std::vector<uint32_t>;
  EXPECT_EQ(DecodeText("\xD0\x90\xD0\xB1"), (V{0x0410, 0x0431}));  // UTF-8 "Аб"
  EXPECT_EQ(DecodeText("\xC0\xE1"), (V{0x0410, 0x0431}));          // the same in Windows-1251
  EXPECT_EQ(DecodeText("\xC0\x80"), (V{0x0410, 0x0402}));          // overlong UTF-8 is not UTF-8
  EXPECT_EQ(DecodeText("\xED\xA0\x80"), (V{0x043D, 0x00A0, 0x0402}));  // nor is a surrogate
  EXPECT_EQ(DecodeText("ab\xE2\x82\xAC"), (V{'a', 'b', 0x20AC}));
  EXPECT_EQ(DecodeText("\xD0"), (V{0x0420}));  // cut short
  EXPECT_EQ(DecodeText(std::string_view("a\0b", 3)), (V{'a'}));
  EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x98\x80"));
  EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // beyond U+10FFFF
}

TEST(Text, Windows1251AndUtf8DrawTheSame) {
  FontCache fonts;
  Canvas a, b;
  FontRequest f = TimesRequest();
  fonts.Rasterize(a.surface, 20, 20, "\xCF\xF0\xE8\xE2\xE5\xF2", &f, kWhite, false, 0);  // "Привет"
  fonts.Rasterize(b.surface, 20, 20, "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", &f, kWhite, false, 0);
  int x0, y0, x1, y1;
  ASSERT_TRUE(a.Changed(x0, y0, x1, y1));
  EXPECT_EQ(a.buffer, b.buffer);
  EXPECT_EQ(fonts.Measure("\xCF\xF0\xE8\xE2\xE5\xF2", &f).width,
            fonts.Measure("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82", &f).width);
}

TEST(Text, FaceSuffixIsDroppedSoTheSerifFaceIsUsed) {
  FontCache fonts;
  // "Times New Roman Cyr" and "Times New Roman" must draw alike; a sans face draws differently.
  FontRequest cyr = TimesRequest(), plain = TimesRequest(), sans = TimesRequest();
  plain.face = "Times New Roman";
  sans.face = "DejaVu Sans";
  Canvas a, b, c;
  fonts.Rasterize(a.surface, 5, 5, "Serif text", &cyr, kWhite, false, 0);
  fonts.Rasterize(b.surface, 5, 5, "Serif text", &plain, kWhite, false, 0);
  fonts.Rasterize(c.surface, 5, 5, "Serif text", &sans, kWhite, false, 0);
  EXPECT_EQ(a.buffer, b.buffer);
  EXPECT_NE(a.buffer, c.buffer);
}

TEST(Text, StylesAndNullSurface) {
  FontCache fonts;
  FontRequest f = TimesRequest();
  f.underline = true;
  Canvas u;
  fonts.Rasterize(u.surface, 10, 10, "ab", &f, kWhite, false, 0);
  TextExtent e = fonts.Measure("ab", &f);
  int fullRows = 0;  // the underline: one row solid across the cell
  for (int y = 10; y < 10 + e.height; ++y) {
    bool full = true;
    for (int x = 10; x < 10 + e.width; ++x) full &= u.At(x, y) == 0xFFFF;
    fullRows += full;
  }
  EXPECT_GE(fullRows, 1);
  f.underline = false;
  f.weight = 700;
  EXPECT_GT(fonts.Measure("bold", &f).width, 0);
  fonts.Rasterize(TextSurface{}, 0, 0, "nothing", &f, kWhite, true, 0);  // no pixels: no crash

  f.height = 1 << 30;  // a wild size is capped at the screen
  f.width = -(1 << 30);
  EXPECT_EQ(fonts.Measure("W", &f).height, kH);
  Canvas huge;
  fonts.Rasterize(huge.surface, -50, -50, "WMW\xC0\xDF", &f, kWhite, false, 0);
  int x0, y0, x1, y1;
  ASSERT_TRUE(huge.Changed(x0, y0, x1, y1));
  EXPECT_GE(y0, 0);
  EXPECT_LT(y1, kH);
}

namespace {
// Run in a fresh process: fontconfig starts with a configuration that lists no fonts at all.
int DrawWithoutFonts() {
  char path[] = "/tmp/tessaro-fonts-XXXXXX";
  int fd = mkstemp(path);
  const char conf[] = "<?xml version=\"1.0\"?><fontconfig></fontconfig>\n";
  bool wrote = fd >= 0 && write(fd, conf, sizeof conf - 1) == static_cast<ssize_t>(sizeof conf - 1);
  if (fd >= 0) close(fd);
  setenv("FONTCONFIG_FILE", path, 1);
  FontCache fonts;
  Canvas c;
  fonts.Rasterize(c.surface, 10, 10, "Nothing", nullptr, kWhite, true, 0);
  int x0, y0, x1, y1;
  bool drew = c.Changed(x0, y0, x1, y1);
  bool ok = wrote && !fonts.Available() && !drew && fonts.Measure("Nothing", nullptr).width == 0;
  unlink(path);
  return ok ? 0 : 1;
}
}  // namespace

TEST(TextWithoutFonts, DrawsNothingAndSaysSo) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(std::exit(DrawWithoutFonts()), testing::ExitedWithCode(0), "");
}
