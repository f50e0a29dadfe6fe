// The photo reader: WebP files and PNG files whose chunks are legal but odd read pixel for pixel,
// damaged ones are refused with a reason and no picture; and the centred 4:3 crop of pictures of
// every shape.
#include <gtest/gtest.h>
#include <webp/encode.h>
#include <zlib.h>

#include <cstring>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "../save/save_test_util.h"
#include "photos/photo_import.h"

namespace {
using savetest::ScratchDir;

// The size of the WebP picture only. Pattern multiplies columns by 6 and rows by 8, so the largest
// values are 39 * 6 = 234 and 29 * 8 = 232; a larger picture could wrap past 255 and repeat
// colours.
constexpr int kW = 40, kH = 30;

// The five left columns are zero in all four channels, the rest opaque with red telling the column
// and green the row, so a shifted or flipped result cannot match.
std::vector<uint8_t> Pattern() {
  std::vector<uint8_t> rgba(static_cast<size_t>(kW) * kH * 4);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      uint8_t* p = &rgba[(static_cast<size_t>(y) * kW + x) * 4];
      const bool clear = x < 5;
      p[0] = clear ? 0 : static_cast<uint8_t>(x * 6), p[1] = clear ? 0 : static_cast<uint8_t>(y * 8);
      p[2] = clear ? 0 : 90, p[3] = clear ? 0 : 255;
    }
  return rgba;
}

// Expects exactly kW by kH pixels. The encoder allocates the output, so it is copied and then
// released with WebPFree; a failed encode gives an empty vector, which the caller's size check
// catches.
std::vector<uint8_t> LosslessWebp(const std::vector<uint8_t>& rgba) {
  uint8_t* out = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(rgba.data(), kW, kH, kW * 4, &out);
  std::vector<uint8_t> file(out, out + size);
  WebPFree(out);
  return file;
}

TEST(PhotoReader, ReadsAWebpExactlyAndRefusesADamagedOne) {
  ScratchDir dir;
  const std::vector<uint8_t> rgba = Pattern();
  const std::vector<uint8_t> good = LosslessWebp(rgba);
  // The damaged copies below start from byte offsets 12 and 20, so a shorter file would put them
  // out of range.
  ASSERT_GT(good.size(), 20u);
  std::vector<uint8_t> cut(good.begin(), good.begin() + good.size() / 2);
  std::vector<uint8_t> scrambled = good;
  // The first 20 bytes, the RIFF header and the first chunk's header, stay intact so that the
  // damage lies in the payload. Every later byte does change: b * 7 + 3 equals b modulo 256 only
  // if 6b + 3 is a multiple of 256, and it is odd.
  for (size_t i = 20; i < scrambled.size(); ++i) scrambled[i] = static_cast<uint8_t>(scrambled[i] * 7 + 3);
  const std::vector<uint8_t> headerOnly(good.begin(), good.begin() + 12);

  struct Case {
    const char* what;
    // A reference, so the vectors above must outlive the table.
    const std::vector<uint8_t>& bytes;
    bool reads;
  } cases[] = {{"lossless", good, true}, {"cut in half", cut, false}, {"scrambled", scrambled, false},
               {"header alone", headerOnly, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "photo.webp";
    savetest::WriteBytes(path, c.bytes);
    imaging::RgbaImage image;
    std::string error;
    const bool read = imaging::LoadImageFile(path, image, error, true);
    EXPECT_EQ(read, c.reads) << error;
    if (c.reads) {
      EXPECT_EQ(image.width, kW);
      EXPECT_EQ(image.height, kH);
      // Colours under full transparency are the encoder's to choose.
      std::vector<uint8_t> seen = image.rgba;
      // Pattern stored zeros under its transparent columns, so clearing whatever colour came back
      // there makes the whole buffers comparable.
      for (size_t i = 0; i < seen.size(); i += 4)
        if (seen[i + 3] == 0) seen[i] = seen[i + 1] = seen[i + 2] = 0;
      EXPECT_EQ(seen, rgba);
    } else {
      EXPECT_FALSE(error.empty());
    }
  }
}

// Repeatable bytes, alpha included, so partly transparent pixels are tested too. The i / 97 term
// keeps rows from repeating every 256 bytes: byte 0 is 0, but byte 256 is 256 * 37 + 2, which
// wraps to 2.
std::vector<uint8_t> Noise(int w, int h) {
  std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<uint8_t>(i * 37 + i / 97);
  return rgba;
}

std::vector<uint8_t> Png(int w, int h, const std::vector<uint8_t>& rgba) {
  std::vector<uint8_t> out;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        // Appending keeps the file whole however many pieces the writer hands over.
        auto* bytes = static_cast<std::vector<uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &out, w, h, 4, rgba.data(), w * 4);
  return out;
}

// Where the chunk of that type starts (its length field); npos when there is none.
size_t ChunkAt(const std::vector<uint8_t>& png, const char* type) {
  // Chunks begin after the 8-byte signature, and the smallest takes 12 bytes: length, type and
  // check word.
  for (size_t at = 8; at + 12 <= png.size();) {
    if (std::memcmp(&png[at + 4], type, 4) == 0) return at;
    const uint32_t length = static_cast<uint32_t>(png[at]) << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3];
    // The length counts the data alone. IHDR at 8 holds 13 bytes, so the next chunk is at 8 + 12 +
    // 13 = 33.
    at += 12 + length;
  }
  return std::string::npos;
}

// The offset must be the start of a chunk or the end of the file. Whatever stood there moves 12
// bytes on, so offsets measured earlier beyond it go stale.
void InsertEmptyImageData(std::vector<uint8_t>& png, size_t at) {
  std::vector<uint8_t> chunk = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
  // A PNG check word covers type and data but not the length, hence the skip of 4; it is stored
  // highest byte first.
  const uLong crc = crc32(0, chunk.data() + 4, 4);
  for (int i = 3; i >= 0; --i) chunk.push_back(static_cast<uint8_t>(crc >> (8 * i)));
  png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
}

TEST(PhotoReader, EmptyImageDataChunksChangeNothing) {
  // An IDAT chunk may be empty; one before the first data once made the reader copy into a
  // buffer it had not made yet.
  const int w = 20, h = 15;
  const std::vector<uint8_t> pixels = Noise(w, h);
  const std::vector<uint8_t> plain = Png(w, h, pixels);
  struct Case {
    const char* what;
    std::vector<size_t> before;  // chunk types before which an empty IDAT goes, in order
  };
  const Case cases[] = {
      {"none", {}},
      {"before the data", {ChunkAt(plain, "IDAT")}},
      {"before and after the data", {ChunkAt(plain, "IEND"), ChunkAt(plain, "IDAT")}},
      {"two before the data", {ChunkAt(plain, "IDAT"), ChunkAt(plain, "IDAT")}},
  };
  ScratchDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> png = plain;
    // Offsets were measured in the untouched file, so the later one must come first: inserting
    // before IDAT first would leave the IEND offset 12 bytes short.
    for (size_t at : c.before) {
      ASSERT_NE(at, std::string::npos);
      InsertEmptyImageData(png, at);
    }
    savetest::WriteBytes(dir / "p.png", png);
    imaging::RgbaImage image;
    std::string error;
    ASSERT_TRUE(imaging::LoadImageFile(dir / "p.png", image, error)) << error;
    EXPECT_EQ(image.width, w);
    EXPECT_EQ(image.height, h);
    EXPECT_EQ(image.rgba, pixels);
  }
}

TEST(PhotoReader, DamagedPngsAreRefusedWithAReason) {
  const std::vector<uint8_t> plain = Png(20, 15, Noise(20, 15));
  // Keeps the chunk's 8 bytes of length and type and 12 bytes after them.
  std::vector<uint8_t> cutShort(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(ChunkAt(plain, "IDAT") + 20));
  std::vector<uint8_t> longChunk = plain;
  // This is the highest byte of the length, which becomes at least 0x7F000000, about two thousand
  // million, yet still fits a signed 32-bit number.
  longChunk[ChunkAt(plain, "IDAT")] = 0x7F;  // a length beyond the file
  std::vector<uint8_t> noData = plain;
  const size_t data = ChunkAt(plain, "IDAT"), end = ChunkAt(plain, "IEND");
  // Nothing before the erased range moves, so the old IDAT offset now marks IEND and the empty
  // chunk lands just before it.
  noData.erase(noData.begin() + static_cast<std::ptrdiff_t>(data), noData.begin() + static_cast<std::ptrdiff_t>(end));
  InsertEmptyImageData(noData, data);  // only an empty one
  // An empty IDAT as the file's end, its check word cut short.
  std::vector<uint8_t> emptyCut(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(data));
  InsertEmptyImageData(emptyCut, data);
  // Leaves three of the check word's four bytes.
  emptyCut.resize(emptyCut.size() - 1);
  ScratchDir dir;
  for (const auto& [what, bytes] : {std::pair{"cut short", cutShort}, std::pair{"a chunk past the end", longChunk},
                                    std::pair{"only an empty IDAT", noData},
                                    std::pair{"an empty IDAT cut short", emptyCut}}) {
    SCOPED_TRACE(what);
    savetest::WriteBytes(dir / "p.png", bytes);
    imaging::RgbaImage image;
    std::string error;
    EXPECT_FALSE(imaging::LoadImageFile(dir / "p.png", image, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(PhotoReader, TheCropIsTheCentredFourByThreeAreaOfAnyShape) {
  // Inside the crop red, outside blue: the puzzle picture must show red alone.
  struct Size {
    int w, h;
  };
  // Exact 4:3, one pixel off it either way, and strips so thin that the crop's short side would
  // round down to 0 without the floor of 1.
  const Size sizes[] = {{1, 1}, {3, 4}, {4, 3}, {752, 564}, {753, 565}, {751, 564}, {600, 1}, {1, 600},
                        {2000, 10}, {10, 2000}, {1000, 1000}, {5, 2}};
  for (const Size& s : sizes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    int cw = s.w, ch = s.h;
    // Cross-multiplying compares the shapes without rounding. For 5 x 2, 2820 > 1504, so the width
    // is cut to 2 * 752 / 564 = 2; for 1 x 600 the height becomes 0, raised to 1.
    if (int64_t{s.w} * 564 > int64_t{s.h} * 752)
      cw = std::max(1, static_cast<int>(int64_t{s.h} * 752 / 564));
    else
      ch = std::max(1, static_cast<int>(int64_t{s.w} * 564 / 752));
    // An odd remainder leaves its extra pixel at the right or bottom: 5 - 2 = 3 gives one column
    // off the left and two off the right.
    const int cx = (s.w - cw) / 2, cy = (s.h - ch) / 2;
    imaging::RgbaImage image(s.w, s.h);
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        const bool inside = x >= cx && x < cx + cw && y >= cy && y < cy + ch;
        uint8_t* p = image.At(x, y);
        p[0] = inside ? 200 : 0, p[1] = 0, p[2] = inside ? 0 : 200, p[3] = 255;
      }
    const imaging::RgbaImage fitted = imaging::FitPuzzlePicture(image);
    ASSERT_EQ(fitted.width, imaging::kPuzzleWidth);
    ASSERT_EQ(fitted.height, imaging::kPuzzleHeight);
    // Bad pixels are counted so that a wrong crop gives one failure per size, not thousands. One
    // step of rounding is allowed in red and blue; more blue means that outside pixels were
    // blended in.
    int off = 0;
    for (size_t i = 0; i < fitted.rgba.size(); i += 4)
      if (std::abs(fitted.rgba[i] - 200) > 1 || fitted.rgba[i + 2] > 1 || fitted.rgba[i + 3] != 255) ++off;
    EXPECT_EQ(off, 0) << "pixels not of the crop";
  }
}

}  // namespace
