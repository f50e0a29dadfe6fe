// `tessaro-pack topng`: pictures, animation frames side by side, a mask over its base and a TGA
// file, drawn by the game's own code and read back from the PNG it writes.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "pack/colour_entry.h"
#include "pack/pack.h"
#include "res_pack.h"
#include "tga_files.h"

using namespace res_test;

namespace {

namespace fs = std::filesystem;

// Runs the built tessaro-pack program as a separate process and checks what it writes. SetUp
// builds a pack with a picture, an animation, a mask over a base and a full-colour twin of that
// base. Topng and Run start the tool through the shell, and ReadPng loads the resulting PNG
// through libpng for comparison pixel by pixel. If the tool has not been built, the tests are
// skipped.
struct Png {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  // Points at the four bytes red, green, blue, alpha of one pixel. The caller keeps x and y inside
  // the picture, as nothing is checked here.
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

bool ReadPng(const std::string& path, Png& out) {
  // libpng's simplified reader expects a zeroed structure with only the version set.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  // Has to be set between the two libpng calls: it makes libpng convert any PNG to four bytes a
  // pixel, and PNG_IMAGE_SIZE below is computed from it.
  image.format = PNG_FORMAT_RGBA;
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba.resize(PNG_IMAGE_SIZE(image));
  return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// The 8-bit colour topng writes for a 5-6-5 value.
std::vector<uint8_t> Rgb(uint16_t p) {
  const unsigned r = p >> 11, g = (p >> 5) & 63, b = p & 31;
  // The high bits are repeated in the low ones so that full brightness reaches 255: 31 gives 248 |
  // 7, and 63 gives 252 | 3.
  return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4), static_cast<uint8_t>(b << 3 | b >> 2)};
}
std::vector<uint8_t> RgbOf(const uint8_t* px) { return {px[0], px[1], px[2]}; }

class TopngTest : public ::testing::Test {
 protected:
  void SetUp() override {
    tool_ = std::string(TESSARO_GAME_DIR) + "/tessaro-pack";
    if (!fs::exists(tool_)) GTEST_SKIP() << "tessaro-pack is not built";
    std::string pattern = (fs::temp_directory_path() / "tessaro-topng-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";

    PackWriter w;
    Image glass;
    glass.at = {0, 0, 30, 40, 3, 2};
    glass.palette[1] = 0xF800;
    glass.palette[2] = 0x001F;
    // Two rows of three, 0 1 2 above 2 1 0. Index 0 gets no colour and is expected to come out
    // transparent.
    glass.pixels = {0, 1, 2, 2, 1, 0};
    w.AddEntry("glass", MakeTag("gla0"), PictureBytes("gla0", glass));
    std::vector<BlockRef> frames;
    // Each frame is a single colour, so any pixel of the output tells which frame it came from.
    for (uint16_t c : {0x07E0, 0xFFE0}) {
      Image f;
      f.at = {0, 0, 500, 500, 2, 2};
      f.palette[1] = c;
      f.pixels = {1, 1, 1, 1};
      // Frames are stored as blocks first, because the animation entry is built from the
      // references to them.
      frames.push_back(w.AddBlock(PictureBytes("gla0", f)));
    }
    w.AddEntry("anim", MakeTag("ani0"), AnimationBytes(frames, 2));
    Image base;
    base.at = {0, 0, 0, 0, 8, 4};
    base.palette[1] = 0xFFFF;
    base.pixels.assign(32, 1);
    w.AddEntry("base", MakeTag("fon0"), PictureBytes("fon0", base));
    // The mask is a 4 by 2 rectangle at 2, 1 over "base". The function picks its two left columns,
    // which are columns 2 and 3 of the base.
    w.AddEntry("region", MakeTag("bitm"),
               MaskBytes({0, 0, 2, 1, 4, 2}, 4, "base", [](int x, int) { return x < 2; }, 2));
    // "base" in full colour too, 801 x 3: wider than the screen, which full colour may be.
    colourBase_.resize(801 * 3 * 3);
    // Adding i / 2403, the row number, offsets each row by one more. Byte 2403, the first of row
    // 1, is 16821 + 1, cut to 182.
    for (size_t i = 0; i < colourBase_.size(); ++i) colourBase_[i] = static_cast<uint8_t>(i * 7 + i / 2403);
    colourEntry_ = colour_entry::Encode(colourBase_.data(), 801, 3, 3, 801 * 3);
    // A second entry under the name "base": only the tag tells it from the classic picture.
    ASSERT_TRUE(w.AddStoredEntry("base", kColourPictureTag, static_cast<uint32_t>(colourEntry_.size()), colourEntry_));
    ASSERT_TRUE(w.Write(dir_ + "a pack with a long name.bin"));
  }
  void TearDown() override {
    // dir_ is still empty when SetUp skipped the test, and then there is nothing to remove.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Returns the status from std::system, which the tests only compare with 0 for success. The
  // quotes keep the spaces in the pack's name together, while flags stay unquoted so that the
  // shell splits them into words.
  int Topng(const std::string& source, const std::string& out, const std::string& flags = "") {
    const std::string command = "'" + tool_ + "' topng " + flags + " '" + source + "' '" + dir_ + out + "' 2>/dev/null";
    return std::system(command.c_str());
  }
  // The tool's standard output, and its exit code in `code`.
  std::string Run(const std::string& words, int& code) {
    FILE* p = popen(("'" + tool_ + "' " + words + " 2>/dev/null").c_str(), "r");
    std::string text;
    char buf[4096];
    // Reads until the tool closes its output. If the pipe could not be opened, the loop does not
    // start and the text stays empty.
    for (size_t n; p && (n = fread(buf, 1, sizeof buf, p)) > 0;) text.append(buf, n);
    const int status = p ? pclose(p) : -1;
    // -1 stands for a pipe that failed or a process that did not exit normally, so it cannot pass
    // for an exit code of the tool.
    code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return text;
  }
  std::string Pack() const { return dir_ + "a pack with a long name.bin"; }

  std::string tool_;
  std::string dir_;
  std::vector<uint8_t> colourBase_, colourEntry_;
};

TEST_F(TopngTest, PictureKeepsItsTransparency) {
  ASSERT_EQ(Topng(Pack() + ":glass", "glass.png"), 0);
  Png p;
  ASSERT_TRUE(ReadPng(dir_ + "glass.png", p));
  ASSERT_EQ(p.width, 3);
  ASSERT_EQ(p.height, 2);
  EXPECT_EQ(p.At(0, 0)[3], 0);
  EXPECT_EQ(p.At(1, 0)[3], 255);
  EXPECT_EQ(RgbOf(p.At(1, 0)), Rgb(0xF800));
  EXPECT_EQ(RgbOf(p.At(0, 1)), Rgb(0x001F));
}

TEST_F(TopngTest, AnimationFramesSideBySide) {
  ASSERT_EQ(Topng(Pack() + ":anim", "anim.png"), 0);
  Png p;
  ASSERT_TRUE(ReadPng(dir_ + "anim.png", p));
  ASSERT_EQ(p.width, 4);
  ASSERT_EQ(p.height, 2);
  EXPECT_EQ(RgbOf(p.At(1, 1)), Rgb(0x07E0));
  // Two frames of width 2 stand side by side without a gap: column 1 is still the first frame and
  // column 2 already the second.
  EXPECT_EQ(RgbOf(p.At(2, 0)), Rgb(0xFFE0));
}

TEST_F(TopngTest, MaskOverItsDimmedBase) {
  ASSERT_EQ(Topng(Pack() + ":region", "region.png"), 0);
  Png p;
  ASSERT_TRUE(ReadPng(dir_ + "region.png", p));
  // The output has the size of the base, 8 by 4, and not that of the mask's rectangle.
  ASSERT_EQ(p.width, 8);
  ASSERT_EQ(p.height, 4);
  EXPECT_EQ(RgbOf(p.At(2, 1)), Rgb(0xFFFF));  // in the region
  // 0x7BEF is white with each channel halved: 31 to 15, 63 to 31 and 31 to 15.
  EXPECT_EQ(RgbOf(p.At(4, 1)), Rgb(0x7BEF));  // in the rectangle, outside the region
  EXPECT_EQ(RgbOf(p.At(0, 0)), Rgb(0x7BEF));
}

TEST_F(TopngTest, TgaFileAsAPuzzlePicture) {
  tga_test::Header h;
  h.width = 2;
  h.height = 1;
  h.descriptor = 0x20;
  // Blue comes first in the file, so 0, 0, 255 is red and 255, 0, 0 is blue.
  const tga_test::Bytes file = tga_test::File(h, {}, {}, {0, 0, 255, 255, 0, 0});
  std::FILE* f = std::fopen((dir_ + "a picture.tga").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(file.data(), 1, file.size(), f);
  std::fclose(f);
  ASSERT_EQ(Topng(dir_ + "a picture.tga", "tga.png"), 0);
  Png p;
  ASSERT_TRUE(ReadPng(dir_ + "tga.png", p));
  ASSERT_EQ(p.width, 2);
  EXPECT_EQ(RgbOf(p.At(0, 0)), Rgb(0xF800));
  EXPECT_EQ(RgbOf(p.At(1, 0)), Rgb(0x001F));
}

// The full-colour picture beside "base": listed with its size, extracted and drawn by asking for
// it, while the name alone still means the classic picture.
TEST_F(TopngTest, FullColourIsListedExtractedAndDrawnAtItsOwnSize) {
  int code = -1;
  const std::string list = Run("list '" + Pack() + "'", code);
  EXPECT_EQ(code, 0);
  EXPECT_NE(list.find("rgb0"), std::string::npos) << list;
  EXPECT_NE(list.find("w=801 h=3 full colour"), std::string::npos) << list;
  EXPECT_NE(Run("list '" + Pack() + "' --json", code).find("\"colour\": {\"width\": 801, \"height\": 3"), std::string::npos);

  Run("extract '" + Pack() + "' base '" + dir_ + "full.bin' --colour", code);
  ASSERT_EQ(code, 0);
  std::FILE* f = std::fopen((dir_ + "full.bin").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  // Room for one byte more than expected, so a file that is too long shows as a difference instead
  // of being cut to a match.
  std::vector<uint8_t> got(colourEntry_.size() + 1);
  got.resize(std::fread(got.data(), 1, got.size(), f));
  std::fclose(f);
  EXPECT_EQ(got, colourEntry_);
  // "glass" has no full-colour entry, and the tool must fail rather than fall back to the classic
  // one.
  Run("extract '" + Pack() + "' glass '" + dir_ + "none.bin' --colour", code);
  EXPECT_NE(code, 0);

  ASSERT_EQ(Topng(Pack() + ":base", "full.png", "--colour"), 0);
  Png p;
  ASSERT_TRUE(ReadPng(dir_ + "full.png", p));
  ASSERT_EQ(p.width, 801);
  ASSERT_EQ(p.height, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 801; ++x) {
      const uint8_t* want = &colourBase_[(static_cast<size_t>(y) * 801 + x) * 3];
      // The exact source bytes are wanted, so Rgb with its 5-6-5 rounding is not used here.
      ASSERT_EQ(RgbOf(p.At(x, y)), std::vector<uint8_t>(want, want + 3)) << x << ", " << y;
      ASSERT_EQ(p.At(x, y)[3], 255);
    }
  ASSERT_EQ(Topng(Pack() + ":base", "classic.png"), 0) << "the name alone is the classic picture";
  ASSERT_TRUE(ReadPng(dir_ + "classic.png", p));
  // The width tells the two pictures named "base" apart, 8 for the classic one and 801 for full
  // colour.
  EXPECT_EQ(p.width, 8);
  EXPECT_NE(Topng(Pack() + ":glass", "x.png", "--colour"), 0);
}

TEST_F(TopngTest, RefusesWhatIsNotThere) {
  EXPECT_NE(Topng(Pack() + ":nothing", "x.png"), 0);
  EXPECT_NE(Topng(dir_ + "missing.tga", "x.png"), 0);
  EXPECT_NE(Topng(Pack(), "x.png"), 0);  // a pack is no TGA file
  // All three failed calls named this output, and none may leave a file behind.
  EXPECT_FALSE(fs::exists(dir_ + "x.png"));
}

}  // namespace
