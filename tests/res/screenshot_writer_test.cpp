// ScreenshotWriter: the first free number, never an overwrite, the exact file and its colours.
#include "res/screenshot_writer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

// Checks ScreenshotWriter on real files, in a temporary folder made anew for each test and removed
// after it. A test fills surface_ with 16-bit pixels or plants small numbered files with Take,
// then calls Save and compares the returned path, the file size or the raw bytes. An empty path is
// how Save reports that it wrote nothing. Tests that change layout_ do so before they construct
// the writer, because the writer is handed the layout there.
class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessaro-shot-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern names the real folder only after this
    // call.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    surface_.assign(kScreenWidth * kScreenHeight, 0);
  }
  void TearDown() override {
    fs::remove_all(dir_);
  }
  fs::path Shot(int n) const {
    char name[16];
    std::snprintf(name, sizeof name, "%02d.tga", n);
    return fs::path(dir_) / "Screenshots" / name;
  }
  void Take(std::initializer_list<int> numbers) {
    fs::create_directories(fs::path(dir_) / "Screenshots");
    for (int n : numbers) std::ofstream(Shot(n)) << "taken " << n;
  }
  std::vector<uint8_t> Bytes(int n) const {
    std::ifstream in(Shot(n), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  std::string dir_;
  std::vector<uint16_t> surface_;
  PixelLayout layout_ = PixelLayout::FromMasks(0xF800, 0x07E0, 0x001F);
};

TEST_F(ScreenshotTest, TakesTheFirstFreeNumber) {
  struct Case {
    std::vector<int> taken;
    int expected;  // -1: nothing written
  };
  // A gap is filled before the numbers after it are used: with 0 and 2 taken the answer is 1, not
  // 3.
  const Case cases[] = {{{}, 0}, {{0, 1, 2, 3, 4}, 5}, {{1}, 0}, {{0, 2}, 1}};
  for (const Case& c : cases) {
    // Numbers left from the case before would shift the result. In the first case Take never runs,
    // so Save has to create the folder itself.
    fs::remove_all(fs::path(dir_) / "Screenshots");
    for (int n : c.taken) Take({n});
    ScreenshotWriter w(dir_, layout_);
    EXPECT_EQ(w.Save(surface_.data(), nullptr), Shot(c.expected).string());
    EXPECT_EQ(fs::file_size(Shot(c.expected)), ScreenshotWriter::kFileSize);
    // The files that were there are untouched.
    for (int n : c.taken) EXPECT_EQ(fs::file_size(Shot(n)), std::string("taken " + std::to_string(n)).size());
  }
}

TEST_F(ScreenshotTest, AllHundredTakenWritesNothing) {
  for (int n = 0; n < 100; ++n) Take({n});
  ScreenshotWriter w(dir_, layout_);
  EXPECT_EQ(w.Save(surface_.data(), nullptr), "");
  int files = 0;
  for (const auto& e : fs::directory_iterator(fs::path(dir_) / "Screenshots")) {
    ++files;
    EXPECT_LT(fs::file_size(e.path()), 20u) << e.path();
  }
  EXPECT_EQ(files, 100);
}

TEST_F(ScreenshotTest, FileHoldsHeaderAndTopRowFirstPixels) {
  surface_[0] = 0xFFFF;                         // white, top-left
  surface_[799] = MakeColour(layout_, 255, 0, 0);        // red, top-right
  surface_[599 * 800] = MakeColour(layout_, 0, 0, 255);  // blue, bottom-left
  surface_[1] = 0x0841;                         // the lowest bit of each channel
  ScreenshotWriter w(dir_, layout_);
  ASSERT_NE(w.Save(surface_.data(), ""), "");
  const std::vector<uint8_t> b = Bytes(0);
  // 18 header bytes and 800 * 600 * 3 = 1440000 bytes of pixels.
  ASSERT_EQ(b.size(), 1440018u);
  // Sizes are stored low byte first: 0x20, 0x03 is 0x0320 = 800 and 0x58, 0x02 is 0x0258 = 600.
  // Then come 24 bits a pixel and the flag for top row first.
  const std::vector<uint8_t> header = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x20, 0x03, 0x58, 0x02, 24, 0x20};
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 18), header);
  auto pixel = [&](int x, int y) {
    const size_t at = 18 + (static_cast<size_t>(y) * kScreenWidth + x) * 3;
    return std::vector<uint8_t>{b[at], b[at + 1], b[at + 2]};
  };
  // Channels are shifted up without repeating their high bits, so white is not 0xFF: 31 << 3 is
  // 0xF8 and 63 << 2 is 0xFC.
  EXPECT_EQ(pixel(0, 0), (std::vector<uint8_t>{0xF8, 0xFC, 0xF8}));
  // 0x0841 holds red 1, green 2 and blue 1. Red and blue move up by three bits and green by two,
  // so all three become 8.
  EXPECT_EQ(pixel(1, 0), (std::vector<uint8_t>{0x08, 0x08, 0x08}));
  // Red sits in the last of the three bytes, since the file stores blue, green, red.
  EXPECT_EQ(pixel(799, 0), (std::vector<uint8_t>{0x00, 0x00, 0xF8}));
  EXPECT_EQ(pixel(0, 599), (std::vector<uint8_t>{0xF8, 0x00, 0x00}));
  EXPECT_EQ(pixel(5, 5), (std::vector<uint8_t>{0, 0, 0}));
}

TEST_F(ScreenshotTest, FiveFiveFiveDisplayWritesItsChannels) {
  // Green has five bits here instead of six, so full green must come out as 0xF8 and not 0xFC. A
  // writer with fixed 5-6-5 shifts would fail.
  layout_ = PixelLayout::FromMasks(0x7C00, 0x03E0, 0x001F);
  surface_[0] = 0x7FFF;
  surface_[1] = MakeColour(layout_, 0, 255, 0);
  ScreenshotWriter w(dir_, layout_);
  ASSERT_NE(w.Save(surface_.data(), nullptr), "");
  const std::vector<uint8_t> b = Bytes(0);
  ASSERT_EQ(b.size(), 1440018u);
  EXPECT_EQ(std::vector<uint8_t>(b.begin() + 18, b.begin() + 24), (std::vector<uint8_t>{0xF8, 0xF8, 0xF8, 0x00, 0xF8, 0x00}));
}

TEST_F(ScreenshotTest, RefusesWhatItCannotWriteSafely) {
  ScreenshotWriter w(dir_, layout_);
  EXPECT_EQ(w.Save(surface_.data(), "../up"), "");
  EXPECT_EQ(w.Save(surface_.data(), "a/b"), "");
  EXPECT_EQ(w.Save(nullptr, nullptr), "");
  // Checked before the last save below, which does create the folder and a file.
  EXPECT_FALSE(fs::exists(Shot(0)));
  // A folder that cannot be made: nothing written, nothing reported.
  EXPECT_EQ(ScreenshotWriter(dir_ + "missing/deeper/", layout_).Save(surface_.data(), nullptr), "");
  // A prefix goes before the number.
  EXPECT_EQ(w.Save(surface_.data(), "shot"), (fs::path(dir_) / "Screenshots" / "shot00.tga").string());
}

}  // namespace
