// TgaImage: every accepted depth and type in both row orders, run-length packets, colour maps of
// other shapes, the image ID, and the files it must refuse without reading past them.
#include "res/tga_image.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/pixel_layout.h"
#include "tga_files.h"

using namespace tga_test;

namespace {

// The pixel layout every case decodes into.
const PixelLayout kLayout;

// The test picture is 5 by 3, so 15 pixels. Stored, Indices and MapEntries build its bytes, Encode
// puts them into a stored row order and optionally into packets, and File from tga_files.h adds
// the header. The reader's result is then compared with Expected, which is computed from the same
// Colour without going through a file. The odd, unequal sides make swapped axes or a wrong row
// order show up.
constexpr int kW = 5;
constexpr int kH = 3;

struct Rgb {
  uint8_t r, g, b;
};

// A small picture, rows top first, with a run of equal pixels in the middle row.
Rgb Colour(int i) {
  // Row 1 covers pixels 5 to 9, so it is one single pixel and then four equal ones. Rle turns that
  // into a raw packet of one and the repeat packet 0x83.
  if (i >= 6 && i <= 9) i = 6;
  // The casts keep the low eight bits: red of pixel 5 is 276, stored as 20.
  return {static_cast<uint8_t>(i * 53 + 11), static_cast<uint8_t>(255 - i * 17), static_cast<uint8_t>(i * 91 + 7)};
}

// Gives the pixels in file byte order, blue first, but always with the top row first. Row order
// and packing are left to Encode, so one source serves every stored form.
Bytes Stored(int depth) {
  Bytes b;
  for (int i = 0; i < kW * kH; ++i) {
    const Rgb c = Colour(i);
    if (depth == 16) {
      // Bit 15 set on purpose: it carries nothing.
      Append16(b, static_cast<uint16_t>(0x8000 | (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3));
    } else {
      b.insert(b.end(), {c.b, c.g, c.r});
      // One constant value for the fourth byte, which the tests look for again in alphaMask.
      if (depth == 32) b.push_back(0x80);
    }
  }
  return b;
}

// The value the reader should give for pixel i. A 16-bit file keeps only five bits a channel, so
// the low three are cleared before converting: 20 becomes 16.
uint16_t Expected(int depth, int i) {
  const Rgb c = Colour(i);
  if (depth == 16) return MakeColour(kLayout, c.r & 0xF8, c.g & 0xF8, c.b & 0xF8);
  return MakeColour(kLayout, c.r, c.g, c.b);
}

// Leaves the ID, the colour map and the origin at zero. Tests that need them set the fields on the
// returned copy, and have to supply the matching bytes to File.
Header TrueColourHeader(int depth, int type, bool topFirst) {
  Header h;
  h.type = static_cast<uint8_t>(type);
  h.width = kW;
  h.height = kH;
  h.depth = static_cast<uint8_t>(depth);
  h.descriptor = topFirst ? 0x20 : 0;
  return h;
}

// Rows are put into stored order before they are packed, because packets describe the pixels as
// they follow each other in the file. Packing first would leave byte ranges that Rows could not
// move.
Bytes Encode(const Bytes& topFirstPixels, int bytes, bool rle, bool topFirst) {
  Bytes stored = Rows(topFirstPixels, kW, kH, bytes, topFirst);
  return rle ? Rle(stored, kW, kH, bytes) : stored;
}

// Needs a picture that was read successfully and is not indexed, since it copies from pixels16
// without checking it.
std::vector<uint16_t> PixelsOf(const TgaImage& t) {
  return std::vector<uint16_t>(t.pixels16.get(), t.pixels16.get() + t.Width() * t.Height());
}

struct TrueColourCase {
  const char* name;
  int depth;
  int type;
  bool topFirst;
};

class TrueColour : public ::testing::TestWithParam<TrueColourCase> {};

// Every case is compared with the same top-first list, so the reader has to undo a bottom-up order
// itself. Type 10 is the run-length form of type 2.
TEST_P(TrueColour, ReadsTheSamePixelsInEveryStoredForm) {
  const TrueColourCase& c = GetParam();
  const int bytes = c.depth / 8;
  const Bytes file = File(TrueColourHeader(c.depth, c.type, c.topFirst), {}, {},
                          Encode(Stored(c.depth), bytes, c.type == 10, c.topFirst));
  TgaImage t;
  ASSERT_EQ(t.ReadBytes(file.data(), file.size(), kLayout), 1);
  ASSERT_FALSE(t.IsIndexed());
  // Counts the 16-bit result and not the file's depth: 15 pixels make 30 bytes for each of the
  // three depths.
  EXPECT_EQ(t.pixelByteCount, static_cast<uint32_t>(kW * kH * 2));
  std::vector<uint16_t> want;
  for (int i = 0; i < kW * kH; ++i) want.push_back(Expected(c.depth, i));
  EXPECT_EQ(PixelsOf(t), want);
  EXPECT_EQ(t.colourMap, nullptr);
  if (c.depth == 32) {
    ASSERT_NE(t.alphaMask, nullptr);
    // The mask holds one byte a pixel, apart from the colours.
    EXPECT_EQ(std::vector<uint8_t>(t.alphaMask.get(), t.alphaMask.get() + kW * kH), std::vector<uint8_t>(kW * kH, 0x80));
  } else {
    EXPECT_EQ(t.alphaMask, nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, TrueColour,
                         ::testing::Values(TrueColourCase{"d24_raw_bottom_up", 24, 2, false},
                                           TrueColourCase{"d24_raw_top_down", 24, 2, true},
                                           TrueColourCase{"d24_rle_bottom_up", 24, 10, false},
                                           TrueColourCase{"d24_rle_top_down", 24, 10, true},
                                           TrueColourCase{"d32_raw", 32, 2, false},
                                           TrueColourCase{"d32_rle_top_down", 32, 10, true},
                                           TrueColourCase{"d16_raw", 16, 2, false},
                                           TrueColourCase{"d16_rle", 16, 10, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The fourth byte, 0x80 throughout, must go to the mask and leave the colours as they are, neither
// dimmed nor blended.
TEST(TgaImage, ThirtyTwoBitsGiveTheTwentyFourBitPixelsAndTheMask) {
  TgaImage t24, t32;
  const Bytes f24 = File(TrueColourHeader(24, 2, false), {}, {}, Encode(Stored(24), 3, false, false));
  const Bytes f32 = File(TrueColourHeader(32, 2, false), {}, {}, Encode(Stored(32), 4, false, false));
  ASSERT_EQ(t24.ReadBytes(f24.data(), f24.size(), kLayout), 1);
  ASSERT_EQ(t32.ReadBytes(f32.data(), f32.size(), kLayout), 1);
  EXPECT_EQ(PixelsOf(t24), PixelsOf(t32));
}

TEST(TgaImage, PlacementComesFromTheOrigin) {
  Header h = TrueColourHeader(24, 2, true);
  h.x = 7;
  h.y = 300;
  const Bytes f = File(h, {}, {}, Encode(Stored(24), 3, false, true));
  TgaImage t;
  ASSERT_EQ(t.ReadBytes(f.data(), f.size(), kLayout), 1);
  // The header's origin lands in both the position and the offset of the placement.
  EXPECT_EQ(t.placement.x, 7);
  EXPECT_EQ(t.placement.offsetX, 7);
  EXPECT_EQ(t.placement.y, 300);
  EXPECT_EQ(t.placement.offsetY, 300);
  EXPECT_EQ(t.placement.width, kW);
  EXPECT_EQ(t.placement.height, kH);
}

TEST(TgaImage, RightToLeftRowsAreMirrored) {
  const Bytes pixels = Encode(Stored(24), 3, false, true);
  Header h = TrueColourHeader(24, 2, true);
  const Bytes leftToRight = File(h, {}, {}, pixels);
  // 0x20 for top row first and 0x10 for right to left. Both files carry identical pixel bytes, so
  // this flag alone causes the mirroring.
  h.descriptor = 0x30;
  const Bytes rightToLeft = File(h, {}, {}, pixels);
  TgaImage a, b;
  ASSERT_EQ(a.ReadBytes(leftToRight.data(), leftToRight.size(), kLayout), 1);
  ASSERT_EQ(b.ReadBytes(rightToLeft.data(), rightToLeft.size(), kLayout), 1);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) EXPECT_EQ(b.pixels16[y * kW + x], a.pixels16[y * kW + kW - 1 - x]);
}

TEST(TgaImage, TwentyByteIdIsSkipped) {
  Header h = TrueColourHeader(24, 2, false);
  h.idLength = 20;
  const Bytes pixels = Encode(Stored(24), 3, false, false);
  // The ID lies between header and pixels. Taking it for pixels would shift the picture by 20
  // bytes, six pixels and two bytes.
  const Bytes withId = File(h, Bytes(20, 0xAB), {}, pixels);
  const Bytes plain = File(TrueColourHeader(24, 2, false), {}, {}, pixels);
  TgaImage a, b;
  ASSERT_EQ(a.ReadBytes(withId.data(), withId.size(), kLayout), 1);
  ASSERT_EQ(b.ReadBytes(plain.data(), plain.size(), kLayout), 1);
  EXPECT_EQ(PixelsOf(a), PixelsOf(b));
}

// One row of eight 24-bit pixels from explicit packets.
std::vector<uint16_t> DecodePackets(const Bytes& packets, int width, int height, int* result) {
  // The depth stays at its default of 24. With the top row first, the order of the packets is the
  // order of the result.
  Header h;
  h.type = 10;
  h.width = static_cast<uint16_t>(width);
  h.height = static_cast<uint16_t>(height);
  h.descriptor = 0x20;
  const Bytes f = File(h, {}, {}, packets);
  TgaImage t;
  *result = t.ReadBytes(f.data(), f.size(), kLayout);
  // A refused file gives an empty list, so it cannot match a wanted picture.
  return *result ? PixelsOf(t) : std::vector<uint16_t>{};
}

TEST(TgaImage, RunLengthPackets) {
  // The arguments are red, green, blue while packets store blue first, so p appears below as the
  // bytes 20, 10, 200.
  const uint16_t p = MakeColour(kLayout, 200, 10, 20), a = MakeColour(kLayout, 1, 2, 3), b = MakeColour(kLayout, 40, 50, 60),
                 c = MakeColour(kLayout, 70, 80, 90), d = MakeColour(kLayout, 250, 250, 250);
  int ok = 0;
  // 0x83: one pixel four times; 0x03: four raw pixels.
  EXPECT_EQ(DecodePackets({0x83, 20, 10, 200, 0x03, 3, 2, 1, 60, 50, 40, 90, 80, 70, 250, 250, 250}, 8, 1, &ok),
            (std::vector<uint16_t>{p, p, p, p, a, b, c, d}));
  EXPECT_EQ(ok, 1);
  // Packets that run past the end of a row go on in the next one.
  EXPECT_EQ(DecodePackets({0x84, 20, 10, 200, 0x00, 3, 2, 1}, 3, 2, &ok), (std::vector<uint16_t>{p, p, p, p, p, a}));
  EXPECT_EQ(ok, 1);
  // A raw packet crosses rows too. 0x00 places a, then 0x04 holds five pixels: b and c finish the
  // first row, d, p and p fill the second. These packets are written by hand because Rle never
  // crosses a row.
  EXPECT_EQ(DecodePackets({0x00, 3, 2, 1, 0x04, 60, 50, 40, 90, 80, 70, 250, 250, 250, 20, 10, 200, 20, 10, 200}, 3, 2, &ok),
            (std::vector<uint16_t>{a, b, c, d, p, p}));
  EXPECT_EQ(ok, 1);
  // What a packet holds beyond the last pixel is dropped.
  EXPECT_EQ(DecodePackets({0xFF, 20, 10, 200}, 2, 1, &ok), (std::vector<uint16_t>{p, p}));
  EXPECT_EQ(ok, 1);
  // 0x05 announces six pixels but only two follow, which is all the picture needs. The reader must
  // stop at the last pixel instead of demanding the whole packet.
  EXPECT_EQ(DecodePackets({0x05, 3, 2, 1, 60, 50, 40}, 2, 1, &ok), (std::vector<uint16_t>{a, b}));
  EXPECT_EQ(ok, 1);
}

// Entry i has the colour of pixel i + skew, wrapping after 15. With no skew, a picture whose pixel
// i holds index i therefore shows the same colours as the true-colour tests.
Bytes MapEntries(int bits, int count, int skew = 0) {
  Bytes m;
  for (int i = 0; i < count; ++i) {
    const Rgb c = Colour((i + skew) % (kW * kH));
    if (bits == 16 || bits == 15) {
      Append16(m, static_cast<uint16_t>((c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3));
    } else {
      m.insert(m.end(), {c.b, c.g, c.r});
      if (bits == 32) m.push_back(0xFF);
    }
  }
  return m;
}

// Each pixel has an index of its own, even where the colours repeat. Rle thus finds no run and
// writes one raw packet of five for each row.
Bytes Indices() {
  Bytes b;
  for (int i = 0; i < kW * kH; ++i) b.push_back(static_cast<uint8_t>(i));
  return b;
}

struct MappedCase {
  const char* name;
  int type;
  int mapBits;
  bool topFirst;
};

class Mapped : public ::testing::TestWithParam<MappedCase> {};

// Type 9 is the run-length form of type 1. The indices must come out as they were stored, with
// only the map converted to the display's layout.
TEST_P(Mapped, KeepsIndicesAndConvertsTheMap) {
  const MappedCase& c = GetParam();
  Header h = TrueColourHeader(8, c.type, c.topFirst);
  h.mapType = 1;
  h.mapLength = kW * kH;  // not 256: the map is as long as the picture needs
  h.mapBits = static_cast<uint8_t>(c.mapBits);
  const Bytes f = File(h, {}, MapEntries(c.mapBits, kW * kH), Encode(Indices(), 1, c.type == 9, c.topFirst));
  TgaImage t;
  ASSERT_EQ(t.ReadBytes(f.data(), f.size(), kLayout), 1);
  ASSERT_TRUE(t.IsIndexed());
  EXPECT_EQ(t.pixelByteCount, static_cast<uint32_t>(kW * kH));
  EXPECT_EQ(std::vector<uint8_t>(t.indices.get(), t.indices.get() + kW * kH), Indices());
  // Maps of 15 and 16 bits both keep five bits a channel, so both are compared with the 16-bit
  // colours.
  for (int i = 0; i < kW * kH; ++i) EXPECT_EQ(t.colourMap[i], Expected(c.mapBits <= 16 ? 16 : 24, i)) << i;
  // The map in memory has 256 entries whatever the file holds, and those it does not supply must
  // read as 0.
  for (int i = kW * kH; i < 256; ++i) EXPECT_EQ(t.colourMap[i], 0) << i;
}

INSTANTIATE_TEST_SUITE_P(Forms, Mapped,
                         ::testing::Values(MappedCase{"raw_map24", 1, 24, false}, MappedCase{"rle_map24", 9, 24, true},
                                           MappedCase{"raw_map32", 1, 32, true}, MappedCase{"raw_map16", 1, 16, false},
                                           MappedCase{"rle_map15", 9, 15, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TgaImage, MapFirstIndexAndOverlongMap) {
  // Entry k of the map belongs to index first + k.
  Header h = TrueColourHeader(8, 1, true);
  h.mapType = 1;
  // Three entries from index 2 fill 2, 3 and 4, leaving 0, 1 and 5 at zero. The pixels use indices
  // up to 14, and an index without an entry does not make the reader refuse the file.
  h.mapFirst = 2;
  h.mapLength = 3;
  h.mapBits = 24;
  Bytes f = File(h, {}, MapEntries(24, 3), Indices());
  TgaImage t;
  ASSERT_EQ(t.ReadBytes(f.data(), f.size(), kLayout), 1);
  EXPECT_EQ(t.colourMap[0], 0);
  EXPECT_EQ(t.colourMap[1], 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(t.colourMap[2 + i], Expected(24, i));
  EXPECT_EQ(t.colourMap[5], 0);

  // 300 entries: the first 256 are the palette, the rest are skipped to reach the pixels.
  h.mapFirst = 0;
  // The same TgaImage is read into again, so entries of the first map must not survive either.
  h.mapLength = 300;
  f = File(h, {}, MapEntries(24, 300, 1), Indices());
  ASSERT_EQ(t.ReadBytes(f.data(), f.size(), kLayout), 1);
  // Matching indices show that all 900 map bytes were passed over, including the 132 of the 44
  // entries that are not kept.
  EXPECT_EQ(std::vector<uint8_t>(t.indices.get(), t.indices.get() + kW * kH), Indices());
  EXPECT_EQ(t.colourMap[0], Expected(24, 1));
  // With a skew of 1, entry 255 has colour 256 % 15 = 1, the same as entry 0.
  EXPECT_EQ(t.colourMap[255], Expected(24, 256 % (kW * kH)));
}

TEST(TgaImage, GreyGetsTheGreyRampEvenWithAMapOfItsOwn) {
  // 3 is raw grey and 11 its run-length form.
  for (int type : {3, 11}) {
    for (bool ownMap : {false, true}) {
      Header h = TrueColourHeader(8, type, false);
      if (ownMap) {
        h.mapType = 1;
        h.mapLength = 256;
        h.mapBits = 24;
      }
      // The file's own map is 256 entries of three bytes, all 0x5A. If the reader used it, every
      // index would get one and the same grey and the ramp check would fail.
      const Bytes f = File(h, {}, ownMap ? Bytes(768, 0x5A) : Bytes{}, Encode(Indices(), 1, type == 11, false));
      TgaImage t;
      ASSERT_EQ(t.ReadBytes(f.data(), f.size(), kLayout), 1) << type << ownMap;
      EXPECT_EQ(std::vector<uint8_t>(t.indices.get(), t.indices.get() + kW * kH), Indices());
      for (int i = 0; i < 256; ++i) ASSERT_EQ(t.colourMap[i], MakeColour(kLayout, i, i, i)) << type << ownMap << i;
    }
  }
}

struct Refusal {
  const char* name;
  Bytes file;
};

Bytes Truecolour24(Header h, const Bytes& data) { return File(h, {}, {}, data); }

// The h24 header is valid as it stands, and `with` edits a copy of it, so no case passes its
// change on to the next.
std::vector<Refusal> Refusals() {
  const Bytes raw24 = Encode(Stored(24), 3, false, false);
  std::vector<Refusal> r;
  auto with = [](Header h, auto change) {
    change(h);
    return h;
  };
  const Header h24 = TrueColourHeader(24, 2, false);
  // Two bytes for every pixel are supplied, so the refusal cannot come from missing data.
  r.push_back({"depth15", Truecolour24(with(h24, [](Header& h) { h.depth = 15; }), Bytes(kW * kH * 2, 1))});
  r.push_back({"depth8_type2", Truecolour24(with(h24, [](Header& h) { h.depth = 8; }), Indices())});
  r.push_back({"depth32_type3", Truecolour24(with(h24, [](Header& h) { h.depth = 32, h.type = 3; }), Stored(32))});
  // A complete map of one entry is included, which leaves the 16-bit indices as the reason.
  r.push_back({"depth16_type1", File(with(h24, [](Header& h) { h.depth = 16, h.type = 1, h.mapType = 1, h.mapLength = 1, h.mapBits = 24; }), {}, {1, 2, 3}, Stored(16))});
  r.push_back({"width0", Truecolour24(with(h24, [](Header& h) { h.width = 0; }), raw24)});
  // 44 bytes where 15 pixels need 45.
  r.push_back({"raw_one_byte_short", Truecolour24(h24, Bytes(raw24.begin(), raw24.end() - 1))});
  const Bytes rle = Encode(Stored(24), 3, true, false);
  // The last stored row is the picture's top one, five different colours in one raw packet.
  // Cutting four bytes removes its last pixel and one byte of the pixel before.
  r.push_back({"rle_ends_early", Truecolour24(with(h24, [](Header& h) { h.type = 10; }), Bytes(rle.begin(), rle.end() - 4))});
  // 0x80 repeats a pixel once, but only two of its three bytes follow.
  r.push_back({"rle_repeat_without_pixel", Truecolour24(with(h24, [](Header& h) { h.type = 10, h.width = 1, h.height = 1; }), {0x80, 1, 2})});
  // 256 entries of three bytes need 768 bytes, and 100 are there.
  r.push_back({"map_cut_short", File(with(h24, [](Header& h) { h.depth = 8, h.type = 1, h.mapType = 1, h.mapLength = 256, h.mapBits = 24; }), {}, Bytes(100, 7), {})});
  r.push_back({"mapped_without_map", Truecolour24(with(h24, [](Header& h) { h.depth = 8, h.type = 1; }), Indices())});
  r.push_back({"map_entries_of_8_bits", File(with(h24, [](Header& h) { h.depth = 8, h.type = 1, h.mapType = 1, h.mapLength = 16, h.mapBits = 8; }), {}, Bytes(16, 7), Indices())});
  r.push_back({"id_past_the_end", Truecolour24(with(h24, [](Header& h) { h.idLength = 200; }), Bytes(50, 0))});
  // The header claims over four billion pixels and the single packet yields 128. The byte size of
  // such a picture would not fit into 32 bits either.
  r.push_back({"huge_picture_tiny_data", Truecolour24(with(h24, [](Header& h) { h.type = 10, h.width = 65535, h.height = 65535; }), {0xFF, 1, 2, 3})});
  // One byte less than the 18 of a header.
  r.push_back({"header_cut", Bytes(17, 0)});
  return r;
}

TEST(TgaImage, RefusesWhatItCannotRead) {
  for (const Refusal& r : Refusals()) {
    TgaImage t;
    EXPECT_EQ(t.ReadBytes(r.file.data(), r.file.size(), kLayout), 0) << r.name;
    // A refusal must not leave a half-read picture behind, nor a mask from the rows read before
    // the failure.
    EXPECT_FALSE(t.HasPixels()) << r.name;
    EXPECT_EQ(t.alphaMask, nullptr) << r.name;
  }
}

TEST(TgaImage, ReadFromFileFreeAndReuse) {
  // The process ID in the name keeps test runs at the same time from sharing the file.
  const std::string path = (std::filesystem::temp_directory_path() / ("tessaro-tga-" + std::to_string(getpid()) + ".tga")).string();
  // Depth 32 makes the first read fill the mask, so that its absence after the failed read means
  // something.
  const Bytes f = File(TrueColourHeader(32, 2, true), {}, {}, Encode(Stored(32), 4, false, true));
  std::FILE* out = std::fopen(path.c_str(), "wb");
  ASSERT_NE(out, nullptr);
  std::fwrite(f.data(), 1, f.size(), out);
  std::fclose(out);

  TgaImage t;
  ASSERT_EQ(t.Read(path.c_str(), kLayout), 1);
  EXPECT_EQ(t.fileName, path);
  EXPECT_NE(t.alphaMask, nullptr);
  // A later read replaces everything of the earlier one, also when it fails.
  EXPECT_EQ(t.Read((path + ".missing").c_str(), kLayout), 0);
  EXPECT_FALSE(t.HasPixels());
  EXPECT_EQ(t.alphaMask, nullptr);
  // Neither a failed read nor an earlier picture keeps the object from being used again.
  ASSERT_EQ(t.Read(path.c_str(), kLayout), 1);
  t.Free();
  EXPECT_FALSE(t.HasPixels());
  EXPECT_EQ(t.Depth(), 0);
  std::filesystem::remove(path);
}

}  // namespace
