// Full-colour picture entries: pictures of every shape come back pixel for pixel through a pack,
// the size limit holds on both sides, damage anywhere is refused as a missing entry is, and the
// classic readers never see the new kind while old packs without it work as they did.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pack/bytes.h"
#include "pack/colour_entry.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack/pack_writer.h"
#include "res/full_colour_picture.h"
#include "res/picture.h"
#include "res_pack.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// `channels` bytes a pixel, rows `stride` bytes apart; the padding holds bytes no reader may use.
struct Source {
  int width = 0, height = 0, channels = 3;
  size_t stride = 0;
  Bytes bytes;
  uint32_t Expected(int x, int y) const {
    const uint8_t* p = &bytes[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * channels];
    return 0xFF000000u | static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
  }
};

enum class Kind { Smooth, Noise, Flat };

Source Make(int w, int h, int channels, size_t padding, Kind kind) {
  Source s{w, h, channels, static_cast<size_t>(w) * channels + padding, {}};
  s.bytes.assign(s.stride * h, 0xEE);
  uint32_t seed = 12345;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &s.bytes[static_cast<size_t>(y) * s.stride + static_cast<size_t>(x) * channels];
      for (int c = 0; c < 3; ++c) {
        seed = seed * 1664525u + 1013904223u;
        p[c] = kind == Kind::Noise ? static_cast<uint8_t>(seed >> 24)
               : kind == Kind::Flat ? static_cast<uint8_t>(40 + 70 * c)
                                    : static_cast<uint8_t>(x * (c + 1) + y * (3 - c) + ((x ^ y) & 3));
      }
      if (channels == 4) p[3] = static_cast<uint8_t>(x * 7);  // ignored
    }
  return s;
}

Bytes Encode(const Source& s, colour_entry::Effort effort = colour_entry::Effort::Thorough) {
  return colour_entry::Encode(s.bytes.data(), s.width, s.height, s.channels, s.stride, effort);
}

class FullColourTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tessaro-colour-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
  }
  void TearDown() override { fs::remove_all(dir_); }
  // A pack of the given entries, opened.
  std::unique_ptr<Pack> PackOf(const std::function<void(PackWriter&)>& add, const std::string& name = "test.yav") {
    PackWriter w;
    add(w);
    EXPECT_TRUE(w.Write(dir_ + name));
    auto pack = std::make_unique<Pack>();
    EXPECT_TRUE(pack->Open((dir_ + name).c_str(), 0));
    return pack;
  }
  static void AddColour(PackWriter& w, const char* name, const Bytes& entry) {
    ASSERT_TRUE(w.AddStoredEntry(name, kColourPictureTag, static_cast<uint32_t>(entry.size()), entry));
  }
  void ExpectRoundTrip(const Source& s, colour_entry::Effort effort = colour_entry::Effort::Thorough) {
    const Bytes entry = Encode(s, effort);
    ASSERT_FALSE(entry.empty());
    auto pack = PackOf([&](PackWriter& w) { AddColour(w, "pic", entry); });
    FullColourPicture picture;
    ASSERT_TRUE(picture.Load(*pack, "pic"));
    ASSERT_EQ(picture.Width(), s.width);
    ASSERT_EQ(picture.Height(), s.height);
    const uint32_t* px = picture.Pixels();
    for (int y = 0; y < s.height; ++y)
      for (int x = 0; x < s.width; ++x)
        if (px[static_cast<size_t>(y) * s.width + x] != s.Expected(x, y)) {
          FAIL() << "pixel (" << x << ", " << y << ")";
        }
  }
  std::string dir_;
};

TEST_F(FullColourTest, PicturesOfEveryShapeComeBackExactly) {
  struct Case {
    int w, h, channels;
    size_t padding;
    Kind kind;
    uint8_t coding;  // what the encoder should pick
  };
  const Case cases[] = {
      {1, 1, 3, 0, Kind::Smooth, colour_entry::kCodingNone},     // a stream would be longer than 4 bytes
      {3, 5, 4, 0, Kind::Smooth, colour_entry::kCodingHuffmanLz},  // odd sizes, alpha ignored
      {257, 3, 3, 1, Kind::Smooth, colour_entry::kCodingHuffmanLz},  // odd width, odd stride
      {1, 300, 4, 8, Kind::Smooth, colour_entry::kCodingHuffmanLz},  // one column
      {301, 199, 3, 0, Kind::Noise, colour_entry::kCodingNone},  // incompressible: kept as rows
      {640, 480, 4, 0, Kind::Flat, colour_entry::kCodingHuffmanLz},
  };
  // The fast effort (the player's photos) picks its predictors from a sample and searches less
  // deep: other bytes, the same pixels.
  for (const colour_entry::Effort effort : {colour_entry::Effort::Thorough, colour_entry::Effort::Fast})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " kind " << static_cast<int>(c.kind) << " effort "
                                      << static_cast<int>(effort));
      const Source s = Make(c.w, c.h, c.channels, c.padding, c.kind);
      colour_entry::Header header;
      ASSERT_TRUE(colour_entry::ReadHeader(Encode(s, effort), header));
      EXPECT_EQ(header.coding, c.coding);
      ExpectRoundTrip(s, effort);
    }
}

TEST_F(FullColourTest, FourThousandNinetySixASideIsTheLimit) {
  ExpectRoundTrip(Make(colour_entry::kMaxSide, colour_entry::kMaxSide, 3, 0, Kind::Smooth));
  const Source wide = Make(colour_entry::kMaxSide + 1, 1, 3, 0, Kind::Smooth);
  const Source tall = Make(1, colour_entry::kMaxSide + 1, 3, 0, Kind::Smooth);
  EXPECT_TRUE(Encode(wide).empty());
  EXPECT_TRUE(Encode(tall).empty());
  EXPECT_TRUE(colour_entry::Encode(nullptr, 4, 4, 3, 12).empty());
  EXPECT_TRUE(colour_entry::Encode(wide.bytes.data(), 0, 1, 3, 3).empty());

  // A header that claims more than the limit is refused even when its rows are all there.
  Bytes entry = Encode(Make(4, 1, 3, 0, Kind::Flat));
  StoreLe32(entry.data() + 4, colour_entry::kMaxSide + 1);
  colour_entry::Header header;
  EXPECT_FALSE(colour_entry::ReadHeader(entry, header));
}

TEST_F(FullColourTest, DamageAnywhereIsRefusedAsAMissingEntryIs) {
  const Bytes packed = Encode(Make(64, 48, 3, 0, Kind::Smooth));
  const Bytes rows = Encode(Make(5, 4, 3, 0, Kind::Noise));
  colour_entry::Header h;
  ASSERT_TRUE(colour_entry::ReadHeader(packed, h));
  ASSERT_EQ(h.coding, colour_entry::kCodingHuffmanLz);
  ASSERT_TRUE(colour_entry::ReadHeader(rows, h));
  ASSERT_EQ(h.coding, colour_entry::kCodingNone);
  const size_t H = colour_entry::kHeaderSize;

  struct Case {
    const char* what;
    const Bytes* base;
    std::function<void(Bytes&)> damage;
  };
  auto set32 = [](size_t at, uint32_t v) { return [=](Bytes& b) { StoreLe32(b.data() + at, v); }; };
  auto flip = [](size_t at) { return [=](Bytes& b) { b[at] ^= 0x10; }; };
  const Case cases[] = {
      {"tag", &packed, flip(0)},
      {"width", &packed, set32(4, 65)},
      {"height zero", &packed, set32(8, 0)},
      {"filter", &packed, [](Bytes& b) { b[12] = 2; }},
      {"coding unknown", &packed, [](Bytes& b) { b[13] = 7; }},
      {"coding says rows", &packed, [](Bytes& b) { b[13] = colour_entry::kCodingNone; }},
      {"reserved", &packed, [](Bytes& b) { b[15] = 1; }},
      {"digest", &packed, flip(17)},
      {"payload size", &packed, set32(24, static_cast<uint32_t>(packed.size() - H - 1))},
      {"cut short", &packed, [](Bytes& b) { b.resize(b.size() - 1); }},
      {"header cut", &packed, [](Bytes& b) { b.resize(H - 1); }},
      {"a byte longer", &packed, [](Bytes& b) { b.push_back(0); }},
      {"not a stream", &packed, [=](Bytes& b) { b[H] = 0; }},
      {"stream's size", &packed, [=](Bytes& b) { StoreLe32(b.data() + H + 1, ReadLe32(b.data() + H + 1) + 3); }},
      {"stream's middle", &packed, [&](Bytes& b) { b[H + (b.size() - H) / 2] ^= 0x5A; }},
      // (the last byte's low bits may be padding, which no decoder reads)
      {"stream's end", &packed, [](Bytes& b) { b[b.size() - 2] ^= 0x01; }},
      {"a row's predictor", &rows, [=](Bytes& b) { b[H + 16] = 9; }},  // row 1 of 16 bytes
      {"a pixel", &rows, flip(H + 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes damaged = *c.base;
    c.damage(damaged);
    std::vector<uint32_t> pixels{1, 2, 3};
    EXPECT_FALSE(colour_entry::Decode(damaged, h, pixels));
    EXPECT_TRUE(pixels.empty());
    auto pack = PackOf([&](PackWriter& w) {
      AddColour(w, "good", *c.base);
      AddColour(w, "bad", damaged);
    });
    FullColourPicture picture;
    ASSERT_TRUE(picture.Load(*pack, "good"));
    EXPECT_FALSE(picture.Load(*pack, "bad")) << "and what it held is gone";
    EXPECT_FALSE(picture.IsLoaded());
    EXPECT_EQ(picture.Pixels(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
  }

  // The pack's record may not claim more than the largest picture's entry, whatever it holds.
  auto pack = PackOf([&](PackWriter& w) {
    Bytes huge(colour_entry::kHeaderSize + colour_entry::FilteredSize(colour_entry::kMaxSide, colour_entry::kMaxSide) + 1, 0);
    std::memcpy(huge.data(), packed.data(), H);
    AddColour(w, "huge", huge);
  });
  FullColourPicture picture;
  EXPECT_FALSE(picture.Load(*pack, "huge"));
  EXPECT_FALSE(picture.Load(*pack, "missing"));
}

// The classic readers pass over the new kind even where it comes first under the same name; a
// pack of only classic entries (as every pack before the new kind) opens and reads as it did,
// and simply has no full-colour pictures.
TEST_F(FullColourTest, ClassicReadersIgnoreItAndOldPacksStillOpen) {
  res_test::Image classic;
  classic.at = {0, 0, 0, 0, 4, 3};
  classic.palette[1] = 0xF800;
  classic.pixels.assign(12, 1);
  const Bytes classicBytes = res_test::PictureBytes("fons", classic);
  const Bytes colour = Encode(Make(40, 30, 3, 0, Kind::Smooth));

  auto both = PackOf(
      [&](PackWriter& w) {
        AddColour(w, "pic", colour);  // ahead of the classic one, which writers never do
        ASSERT_TRUE(w.AddEntry("pic", MakeTag("fons"), classicBytes));
        AddColour(w, "solo", colour);
      },
      "both.yav");
  uint32_t tag = 0, size = 0;
  const uint8_t* data = both->GetEntry("pic", tag, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(tag, MakeTag("fons"));
  EXPECT_EQ(Bytes(data, data + size), classicBytes);
  EXPECT_TRUE(both->ReleaseEntry("pic"));
  EXPECT_EQ(both->GetEntry("solo", tag, &size), nullptr) << "a name with only a full-colour entry is missing to them";
  EXPECT_EQ(both->CachedCount(), 0);
  FullColourPicture full;
  EXPECT_TRUE(full.Load(*both, "pic"));
  EXPECT_EQ(full.Width(), 40);
  EXPECT_EQ(both->CachedCount(), 0) << "read uncached: the cache is the classic readers'";

  // A classic resource object loads the classic picture of the shared name.
  PackLibrary library(dir_.c_str());
  {
    Picture picture(&library, "pic", "both.yav");
    picture.Load();
    EXPECT_TRUE(picture.IsLoaded());
    EXPECT_EQ(picture.Width(), 4);
    Picture solo(&library, "solo", "both.yav");
    solo.Load();
    EXPECT_FALSE(solo.IsLoaded());
  }

  auto old = PackOf([&](PackWriter& w) { ASSERT_TRUE(w.AddEntry("pic", MakeTag("fons"), classicBytes)); }, "old.yav");
  ASSERT_TRUE(old->HasDirectory());
  data = old->GetEntry("pic", tag, &size);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(Bytes(data, data + size), classicBytes);
  old->ReleaseEntry("pic");
  EXPECT_FALSE(full.Load(*old, "pic"));
  EXPECT_EQ(old->FindEntry("pic", kColourPictureTag), nullptr);
}

}  // namespace
