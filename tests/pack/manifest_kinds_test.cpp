// The manifest's animation, mask, sound and piece-set kinds: a pack built from hand-made files,
// read back through the game's own pack, resource, sound and puzzle classes, and a table of the
// manifests that must be refused.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "table_edit.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack_fixtures.h"
#include "packlib/entry_bytes.h"
#include "packlib/manifest.h"
#include "platform/headless/headless_backend.h"
#include "platform/paths.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/animation.h"
#include "res/masked_picture.h"
#include "sound/sound_system.h"

using namespace packtest;

namespace {

// Writes a PNG from rows already in the file's layout; `setup` adds a palette and its alpha.
void WritePng(const std::string& path, int w, int h, int depth, int colourType,
              const std::function<void(png_structp, png_infop)>& setup,
              const std::function<std::vector<png_byte>(int)>& row) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // The palette and its transparency must be set before png_write_info, which writes those chunks
  // out ahead of the pixel rows.
  if (setup) setup(png, info);
  png_write_info(png, info);
  // The vector returned by row lives until the end of the full statement, so its data pointer
  // stays valid for the whole png_write_row call.
  for (int y = 0; y < h; ++y) png_write_row(png, row(y).data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

// A palette PNG; palette entries below `clear` are fully transparent.
void WritePalettePng(const std::string& path, int w, int h, std::vector<png_color> colours, int clear,
                     const std::function<uint8_t(int, int)>& index) {
  auto setup = [&](png_structp png, png_infop info) {
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // The transparency chunk holds one alpha byte per palette entry, counted from entry 0, and
    // entries past its end are opaque. With clear = 1 and four colours, index 0 is transparent and
    // 1 to 3 are opaque. libpng keeps its own copy, so the array may end with this lambda.
    std::vector<png_byte> alpha(static_cast<size_t>(clear), 0);
    if (clear > 0) png_set_tRNS(png, info, alpha.data(), clear, nullptr);
  };
  WritePng(path, w, h, 8, PNG_COLOR_TYPE_PALETTE, setup, [&](int y) {
    std::vector<png_byte> row;
    for (int x = 0; x < w; ++x) row.push_back(index(x, y));
    return row;
  });
}

// A grey PNG of `depth` 1 or 8 bits; with `alpha`, pixels whose value is 1 are fully transparent
// (8 bits only).
void WriteGreyPng(const std::string& path, int w, int h, int depth, bool alpha,
                  const std::function<uint8_t(int, int)>& grey) {
  WritePng(path, w, h, depth, alpha ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY, nullptr, [&](int y) {
    std::vector<png_byte> row;
    if (depth == 1) {
      // One-bit rows pack eight pixels into a byte, rounded up to whole bytes: 37 pixels take 5
      // bytes, and the three bits left over stay zero. The leftmost pixel is the highest bit, so
      // pixel 10 is bit 0x20 of byte 1.
      row.assign(static_cast<size_t>((w + 7) / 8), 0);
      for (int x = 0; x < w; ++x)
        if (grey(x, y)) row[static_cast<size_t>(x / 8)] |= static_cast<png_byte>(0x80 >> (x % 8));
      return row;
    }
    for (int x = 0; x < w; ++x) {
      row.push_back(grey(x, y));
      if (alpha) row.push_back(grey(x, y) == 1 ? 0 : 255);
    }
    return row;
  });
}

// A recipe for a WAV file. The defaults give plain 16-bit mono PCM at the recording device's rate,
// and a test names just the fields it changes. Designated initialisers must follow the order of
// declaration, so moving a field here breaks the callers that set it.
struct WaveFileToMake {
  uint16_t tag = 1;
  uint16_t channels = 1;
  uint32_t rate = RecordingAudioDevice::kSampleRate;
  uint16_t bits = 16;
  int blockAlign = -1;           // -1: channels x bits / 8
  uint16_t subFormat = 0;        // non-zero: an extensible header with this sub-format
  std::vector<uint8_t> samples;  // the data chunk
  bool oddChunkFirst = false;    // a 3-byte "LIST" chunk (padded to 4) before the data
  uint32_t claimExtra = 0;       // added to the data chunk's size field
  bool withData = true;
};

// Builds the format chunk first, gathers all chunks behind "WAVE" in body, and puts the RIFF
// header in front last, when the total size is known. The fields are written as given, even if
// they contradict each other, because the refusal test needs files that do.
std::vector<uint8_t> WavBytes(const WaveFileToMake& s) {
  std::vector<uint8_t> fmt;
  // An explicit block align can disagree with the format: 16-bit mono works out to 2 bytes, and a
  // test asks for 3.
  const uint16_t align = static_cast<uint16_t>(s.blockAlign >= 0 ? s.blockAlign : s.channels * s.bits / 8);
  // The tag 0xFFFE announces the extensible header, in which the real format number moves to the
  // sub-format field further on.
  Append16(fmt, s.subFormat ? 0xFFFE : s.tag);
  Append16(fmt, s.channels);
  Append32(fmt, s.rate);
  Append32(fmt, s.rate * align);
  Append16(fmt, align);
  Append16(fmt, s.bits);
  if (s.subFormat) {
    // The extension is 22 bytes long: 2 for the valid bits, 4 for the channel mask and 16 for the
    // sub-format, of which the first 2 are the format number.
    Append16(fmt, 22);
    Append16(fmt, s.bits);
    Append32(fmt, 0);
    Append16(fmt, s.subFormat);
    for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}) fmt.push_back(b);
  }
  std::vector<uint8_t> body = Bytes("WAVE");
  // The size field holds the unpadded length, plus claim to make it lie. A 3-byte chunk therefore
  // says 3 but takes 4 bytes, and a reader that forgets the padding looks for the next chunk one
  // byte early.
  auto chunk = [&body](const char* id, const std::vector<uint8_t>& data, uint32_t claim) {
    body.insert(body.end(), id, id + 4);
    Append32(body, static_cast<uint32_t>(data.size()) + claim);
    body.insert(body.end(), data.begin(), data.end());
    if (data.size() % 2) body.push_back(0);
  };
  chunk("fmt ", fmt, 0);
  if (s.oddChunkFirst) chunk("LIST", {'a', 'b', 'c'}, 0);
  if (s.withData) chunk("data", s.samples, s.claimExtra);
  std::vector<uint8_t> file = Bytes("RIFF");
  // The RIFF size counts "WAVE" and everything after it, but not the 8 bytes of the RIFF id and
  // this field. It stays true even when claimExtra falsifies the data chunk's size.
  Append32(file, static_cast<uint32_t>(body.size()));
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

// Each sample differs from the one before by 37, so a lost, repeated or shifted sample shows up in
// a comparison. With n = 500 the values run from -9000 to 9463; from n = 1130 on they would no
// longer fit in 16 bits.
std::vector<int16_t> Ramp(int n) {
  std::vector<int16_t> s(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) s[static_cast<size_t>(i)] = static_cast<int16_t>(i * 37 - 9000);
  return s;
}

// The cast keeps the bit pattern of negative samples: -9000 is written as 0xDCD8.
std::vector<uint8_t> SampleBytes(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> b;
  for (int16_t v : samples) Append16(b, static_cast<uint16_t>(v));
  return b;
}

// The grey levels of the hand-drawn piece masks: white inside, mid grey outline, black or
// transparent (value 1) outside.
uint8_t PieceGrey(int x, int y) {
  // The two single pixels must be tested before the outline, since both lie in row 0 and would
  // otherwise come out as 160. The value 1 is the one WriteGreyPng turns transparent when it
  // writes alpha.
  if (x == 0 && y == 0) return 1;  // a transparent corner
  if (x == 1 && y == 0) return 0;  // a black pixel
  if (x == 0 || y == 0) return 160;
  return 255;
}

// Animation frames: index 0 transparent, 1 black, 2 white, 3 a red.
const std::vector<png_color> kFrameColours = {{9, 9, 9}, {0, 0, 0}, {255, 255, 255}, {255, 0, 0}};
// The frames differ in pattern as well as in size, so showing the wrong one is noticed. Frame 0
// runs through all four indices; frame 1 is red except for its transparent diagonal.
uint8_t Frame0(int x, int y) { return static_cast<uint8_t>((x + y) % 4); }
uint8_t Frame1(int x, int y) { return x == y ? 0 : 3; }
// The region of the mask: black pixels of a 1-bit PNG.
bool RegionDark(int x, int y) { return (x * 7 + y) % 3 == 0; }

// A 2 x 2 cut of 20 x 10 boxes (ids 0 to 3, row by row; a puzzle's ids are its grid's cells) over
// the top-left of the picture.
std::string CutText() {
  // Each link is written from both sides, as right=1 on piece 0 and left=0 on piece 1. The
  // reference point is the same in every box, so the distance between two neighbours' points
  // equals the distance between their boxes, 20 across or 10 down. The comment and the blank line
  // are there to be skipped by the reader.
  return "# a small cut: ids row by row\n"
         "piece 0 x=0  y=0  refx=10 refy=5 mask=p.png right=1 bottom=2\n"
         "piece 1 x=20 y=0  refx=10 refy=5 mask=p.png left=0 bottom=3\n"
         "\n"
         "piece 2 x=0  y=10 refx=10 refy=5 mask=p.png top=0 right=3\n"
         "piece 3 x=20 y=10 refx=10 refy=5 mask=p.png top=1 left=2\n";
}

// Every test gets its own folder, filled with source files by SetUp. Build turns one manifest into
// a pack there and reports the error, while BuildAll packs one entry or more of each kind and
// opens the result for reading through library and sound.
class ManifestKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePalettePng(dir / "go0.png", 4, 3, kFrameColours, 1, Frame0);
    WritePalettePng(dir / "go1.png", 5, 2, kFrameColours, 1, Frame1);
    WritePalettePng(dir / "table.png", 48, 8, kFrameColours, 0, [](int x, int) { return static_cast<uint8_t>(x % 4); });
    // A width of 37 is a multiple of neither 8 nor 32, so the rows need padding both in the PNG
    // and in the packed mask.
    WriteGreyPng(dir / "region.png", 37, 3, 1, false, [](int x, int y) { return RegionDark(x, y) ? 0 : 1; });
    // The picture uses only indices 2 and 3. A stamped piece has 0 outside and 1 on its outline,
    // so a picture pixel cannot be mistaken for either.
    WritePalettePng(dir / "pic.png", 752, 564, kFrameColours, 0,
                    [](int x, int y) { return static_cast<uint8_t>(2 + (x + y) % 2); });
    // The folder must exist before the next two files are written. The cut names its mask as plain
    // p.png, which is looked up beside the cut file and not beside the manifest.
    std::filesystem::create_directory(dir / "cut");
    WriteGreyPng(dir / "cut/p.png", 20, 10, 8, true, PieceGrey);
    WriteFile(dir / "cut/cut.txt", Bytes(CutText()));
    WriteFile(dir / "tick.wav", WavBytes(WaveFileToMake{.samples = SampleBytes(Ramp(500)), .oddChunkFirst = true}));
    std::vector<uint8_t> stereo8;
    // At two bytes per stereo frame, 301 bytes make 150 whole frames and one byte over. The cast
    // wraps the values after 255.
    for (int i = 0; i < 301; ++i) stereo8.push_back(static_cast<uint8_t>(i));  // a partial frame at the end
    WriteFile(dir / "tock.wav", WavBytes(WaveFileToMake{.channels = 2, .rate = 11025, .bits = 8, .subFormat = 1, .samples = stereo8}));
  }

  // The sound system was built on a bare pointer to the library, so it has to go first. Tests that
  // never called BuildAll reset empty pointers, which does nothing.
  void TearDown() override {
    sound.reset();
    library.reset();
  }

  // Builds `manifest` into the pack "kinds"; the error, empty on success.
  std::string Build(const std::string& manifest) {
    WriteFile(dir / "kinds.txt", Bytes(manifest));
    std::string error;
    // A failure that comes without a message still returns a text, so an empty result can only
    // mean success.
    if (!BuildPackFromManifest(dir / "kinds.txt", dir / "kinds", error) && error.empty()) error = "failed";
    return error;
  }

  void BuildAll() {
    ASSERT_EQ(Build("picture table tag=fon0 file=table.png\n"
                    "animation k_go frames=go0.png,go1.png x=3 y=-2 ox=100 oy=50\n"
                    "mask region base=table file=region.png ox=4 oy=2\n"
                    "sound w_tick file=tick.wav\n"
                    "sound w_tock file=tock.wav tag=wavc\n"
                    "picture pic tag=fons file=pic.png\n"
                    "pieceset 2x2 file=cut/cut.txt gridw=2 gridh=2\n"),
              "");
    // The library is given the folder and the tests then ask for "kinds", the file name that Build
    // wrote the pack under.
    library = std::make_unique<PackLibrary>(dir.path().c_str());
    sound = std::make_unique<SoundSystem>(library.get());
  }

  TempDir dir;
  HeadlessBackend backend;
  std::unique_ptr<PackLibrary> library;
  std::unique_ptr<SoundSystem> sound;
};

TEST_F(ManifestKinds, AnimationFramesLieAtTheirPlace) {
  BuildAll();
  Animation anim(library.get(), "k_go", "kinds");
  anim.Load();
  ASSERT_TRUE(anim.IsLoaded());
  ASSERT_EQ(anim.FrameCount(), 2);
  // The expected pixels come from the same functions that drew the PNGs in SetUp.
  const struct {
    int w, h;
    uint8_t (*index)(int, int);
  } frames[] = {{4, 3, Frame0}, {5, 2, Frame1}};
  for (int f = 0; f < 2; ++f) {
    SCOPED_TRACE(f);
    anim.SetFrame(f);
    const Placement& p = *anim.GetPlacement();
    EXPECT_EQ(p.x, 3);
    EXPECT_EQ(p.y, -2);
    EXPECT_EQ(p.offsetX, 100);
    EXPECT_EQ(p.offsetY, 50);
    ASSERT_EQ(p.width, frames[f].w);
    ASSERT_EQ(p.height, frames[f].h);
    // The loops go one pixel past each side, so a hit just outside the frame would be caught.
    for (int y = -1; y <= p.height; ++y)
      for (int x = -1; x <= p.width; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < p.width && y < p.height;
        // Index 0 is the transparent colour of a "gla0" frame.
        const bool opaque = inside && frames[f].index(x, y) != 0;
        // The frame's corner on the screen is the sum of both pairs in the manifest: 100 + 3 = 103
        // and 50 - 2 = 48.
        EXPECT_EQ(anim.HitTest(103 + x, 48 + y) != nullptr, opaque) << x << "," << y;
        if (inside) {
          EXPECT_EQ(anim.GetPixels()[y * p.width + x], frames[f].index(x, y));
        }
      }
    // Colour 0 marks transparency, and black would also convert to 0. Entry 1 is black but opaque,
    // so it must have become some other value.
    EXPECT_EQ(anim.GetPalette()[0], 0);
    EXPECT_NE(anim.GetPalette()[1], 0) << "an opaque black stays opaque";
  }
}

TEST_F(ManifestKinds, MaskHitsOnlyWhereDark) {
  BuildAll();
  MaskedPicture mask(library.get(), "region", "kinds");
  mask.Load();
  ASSERT_TRUE(mask.IsLoaded());
  ASSERT_NE(mask.Base(), nullptr);
  EXPECT_STREQ(mask.Base()->EntryName(), "table");
  // Only the mask was asked to load, so this shows that its base picture is loaded along with it.
  EXPECT_TRUE(mask.Base()->IsLoaded());
  EXPECT_EQ(mask.MaskStride(), 8u);  // 37 bits in whole 32-bit words
  const Placement& p = *mask.GetPlacement();
  EXPECT_EQ(p.offsetX, 4);
  EXPECT_EQ(p.offsetY, 2);
  ASSERT_EQ(p.width, 37);
  ASSERT_EQ(p.height, 3);
  int hits = 0;
  // The range in x goes on to 40, past the last pixel at 36, so padding bits taken for part of the
  // region would give false hits.
  for (int y = -1; y <= 3; ++y)
    for (int x = -1; x <= 40; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < 37 && y < 3 && RegionDark(x, y);
      EXPECT_EQ(mask.HitTest(4 + x, 2 + y) != nullptr, inside) << x << "," << y;
      hits += inside;
    }
  // Guards against a comparison that passes because nothing is dark: the pattern has 13 + 12 + 12
  // = 37 dark pixels in its three rows.
  EXPECT_GT(hits, 30);
  // Padding bits lie outside the region.
  for (int y = 0; y < 3; ++y) EXPECT_EQ(mask.Mask()[y * 8 + 7] & 0x07, 0x07);
}

TEST_F(ManifestKinds, SoundsPlayThroughTheSoundSystem) {
  BuildAll();
  sound->Init(backend.Audio());
  ASSERT_TRUE(sound->HasDevice());
  ASSERT_NE(sound->PlayOnce("w_tick", "kinds", 100), nullptr);
  RecordingAudioDevice& rec = backend.Recorder();
  // Cleared after the sound has started and before anything is pulled, so that the recording
  // begins with its first sample.
  rec.ClearRecorded();
  rec.Pull(500);
  std::vector<int16_t> left;
  // The recording holds left and right in turn, so every second value is the left channel.
  for (size_t i = 0; i < rec.Recorded().size(); i += 2) left.push_back(rec.Recorded()[i]);
  EXPECT_EQ(left, Ramp(500)) << "16-bit mono at the device's rate plays sample for sample";

  // The extensible header became plain PCM, the partial frame was dropped, the tag is as asked.
  Pack* pack = library->GetPack("kinds");
  ASSERT_NE(pack, nullptr);
  // The tag starts at zero and is filled in by GetEntry, so the value compared below is the one
  // stored in the pack.
  uint32_t tag = 0, size = 0;
  const uint8_t* e = pack->GetEntry("w_tock", tag, &size);
  ASSERT_NE(e, nullptr);
  ASSERT_EQ(size, 30u);
  EXPECT_EQ(tag, MakeTag("wavc"));
  // Little-endian fields: PCM, 2 channels, 0x2B11 = 11025 Hz, 0x5622 = 22050 bytes a second, 2
  // bytes a frame, 8 bits and no extension.
  const uint8_t format[18] = {1, 0, 2, 0, 0x11, 0x2B, 0, 0, 0x22, 0x56, 0, 0, 2, 0, 8, 0, 0, 0};
  EXPECT_EQ(std::memcmp(e, format, sizeof format), 0);
  EXPECT_EQ(ReadLe32(e + 22), 300u);
  pack->ReleaseEntry("w_tock");
  EXPECT_NE(sound->PlayOnce("w_tock", "kinds", 100), nullptr);
}

TEST_F(ManifestKinds, PieceSetMakesAPuzzle) {
  BuildAll();
  PuzzleApp app(GameServices{GameFolders::In(dir.path()), &backend});
  test_support::ChangeSettings(app.table(), [&](PuzzleSettings& s) { s.rotationEnabled = false; });  // every piece stays upright, so each can be compared as drawn
  ASSERT_TRUE(app.table().BuildPuzzle("2x2", "kinds", "pic", "kinds"));
  EXPECT_EQ(app.table().GridW(), 2);
  EXPECT_EQ(app.table().GridH(), 2);
  ASSERT_EQ(app.table().LooseCount(), 1);
  ASSERT_EQ(app.table().Tray().Count(), 3);
  // The test does not depend on which piece lies on the table and which three are in the tray: it
  // collects all four by id. Four keys in the map prove that no id came up twice.
  std::map<int, const PieceShape*> byId;
  byId[app.table().Loose(0)->shape->id] = app.table().Loose(0)->shape.get();
  for (int i = 0; i < 3; ++i) byId[app.table().Tray().Group(i)->shape->id] = app.table().Tray().Group(i)->shape.get();
  ASSERT_EQ(byId.size(), 4u);
  // Neighbours on top, right, bottom, left; 0xFF where there is none (no piece has that id).
  const std::map<int, std::array<int, 4>> sides = {
      {0, {255, 1, 2, 255}}, {1, {255, 255, 3, 0}}, {2, {0, 3, 255, 255}}, {3, {1, 255, 255, 2}}};
  // The way from a piece's reference point to its neighbour's, in the order of sides: top, right,
  // bottom, left. A side without a neighbour must hold zeros instead.
  const int step[4][2] = {{0, -10}, {20, 0}, {0, 10}, {-20, 0}};
  for (const auto& [id, s] : byId) {
    SCOPED_TRACE(id);
    EXPECT_EQ(s->width, 20);
    EXPECT_EQ(s->height, 10);
    EXPECT_EQ(s->refX, 10);
    EXPECT_EQ(s->refY, 5);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(s->sides[k].neighbour, sides.at(id)[k]) << k;
      const bool linked = sides.at(id)[k] != 255;
      EXPECT_EQ(s->sides[k].dx, linked ? step[k][0] : 0) << k;
      EXPECT_EQ(s->sides[k].dy, linked ? step[k][1] : 0) << k;
    }
    // Stamped: inside pixels show the picture, outline pixels index 1, the rest index 0.
    const int boxX = id % 2 * 20, boxY = id / 2 * 10;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        const uint8_t g = PieceGrey(x, y);
        // Grey 255 shows the picture at the piece's own place in it: for piece 3, whose box starts
        // at (20, 10), pixel (5, 5) wants 2 + (25 + 15) % 2 = 2. Black and transparent pixels both
        // end up as 0.
        const int want = g == 255 ? 2 + (boxX + x + boxY + y) % 2 : g == 160 ? 1 : 0;
        EXPECT_EQ(s->pixels[y * 20 + x], want) << x << "," << y;
      }
  }
  // The map holds bare pointers to shapes the table's pieces own, so it must not be read after
  // this.
  app.table().DiscardPuzzle();

}

// Each manifest must stop the build with a message naming the line and the reason; no pack is
// written. `cut` replaces cut/bad.txt when given.
TEST_F(ManifestKinds, RefusesWhatTheGameCouldNotUse) {
  const std::string cut = dir / "cut/bad.txt";
  // Together these two lines are a valid cut for setLine. Most piece cases keep the first and
  // spoil the second in one respect, so the message can only be about that.
  const std::string ok = "piece 0 x=0 y=0 refx=10 refy=5 mask=p.png right=1\n";
  const std::string six = "piece 1 x=20 y=0 refx=10 refy=5 mask=p.png left=0\n";
  const std::string setLine = "pieceset s file=cut/bad.txt gridw=2 gridh=1\n";
  // A mask without a single light pixel. It lies in cut because masks are looked up there; the
  // same image is written again beside the manifest for the animation case.
  WriteGreyPng(dir / "cut/black.png", 4, 4, 8, false, [](int, int) { return 0; });
  WriteGreyPng(dir / "grey.png", 4, 4, 8, false, [](int, int) { return 0; });
  auto wav = [&](const char* name, const WaveFileToMake& spec) { WriteFile(dir / name, WavBytes(spec)); };
  const std::vector<uint8_t> some = SampleBytes(Ramp(20));
  wav("float.wav", {.tag = 3, .bits = 32, .samples = some});
  wav("bits24.wav", {.bits = 24, .samples = some});
  wav("three.wav", {.channels = 3, .samples = some});
  wav("align.wav", {.blockAlign = 3, .samples = some});
  wav("slow.wav", {.rate = 50, .samples = some});
  // The chunk holds 40 bytes of samples but claims 140.
  wav("short.wav", {.samples = some, .claimExtra = 100});
  wav("nodata.wav", {.samples = some, .withData = false});
  wav("empty.wav", {.samples = {}});
  wav("extfloat.wav", {.bits = 32, .subFormat = 3, .samples = some});

  // Each row has the manifest line, the text of the cut file or nothing, and a part of the
  // expected message. The numbers sit just past a limit where there is one: 16 x 16 is 256 pieces
  // against 255, and a box 20 wide at 740 ends at 760 in a picture of 752.
  const struct {
    std::string manifest, cut, message;
  } cases[] = {
      {"animation a x=1\n", "", "missing frames="},
      {"animation a frames=go0.png,,go1.png\n", "", "frame 1 has no file name"},
      {"animation a frames=go0.png,grey.png\n", "", "grey.png is not a palette PNG"},
      {"animation a frames=go0.png,none.png\n", "", "cannot open"},
      {"animation a frames=go0.png size=3\n", "", "unknown key size="},
      {"mask m file=region.png\n", "", "missing base="},
      {"mask m base=../pic file=region.png\n", "", "base=../pic is not an entry name"},
      {"mask m base=sixteen_letters_ file=region.png\n", "", "is not an entry name"},
      {"mask m base=table file=tick.wav\n", "", "tick.wav is not a readable PNG"},
      {"sound s file=float.wav\n", "", "format 3 is not PCM"},
      {"sound s file=extfloat.wav\n", "", "format 65534 is not PCM"},
      {"sound s file=bits24.wav\n", "", "24 bits per sample"},
      {"sound s file=three.wav\n", "", "3 channels"},
      {"sound s file=align.wav\n", "", "block align 3 does not match"},
      {"sound s file=slow.wav\n", "", "rate 50 Hz is outside"},
      {"sound s file=short.wav\n", "", "chunk data runs past the end of the file"},
      {"sound s file=nodata.wav\n", "", "no data chunk"},
      {"sound s file=empty.wav\n", "", "no samples"},
      {"sound s file=go0.png\n", "", "not a RIFF WAVE file"},
      {"sound s\n", "", "missing file="},
      {"pieceset s file=cut/bad.txt gridw=2\n", ok + six, "missing gridh="},
      {"pieceset s file=cut/bad.txt gridw=16 gridh=16\n", ok + six, "gridw x gridh must be 1 to 255 pieces"},
      {"pieceset s file=cut/none.txt gridw=2 gridh=1\n", "", "cannot read"},
      {setLine, ok, "bad.txt: 1 pieces, but gridw x gridh = 2"},
      {setLine, ok + six + "piece 2 x=0 y=10 refx=10 refy=5 mask=p.png\n", "bad.txt:3: more pieces than gridw x gridh = 2"},
      {setLine, ok + "piece 0 x=20 y=0 refx=10 refy=5 mask=p.png left=0\n", "bad.txt:2: piece 0 given twice"},
      {setLine, ok + "piece 2 x=20 y=0 refx=10 refy=5 mask=p.png left=0\n",
       "bad.txt:2: piece 2: ids run from 0 to gridw x gridh - 1 = 1"},
      {setLine, ok + "grid 2x1\n", "bad.txt:2: expected piece ID"},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 mask=p.png left=0 spin=1\n", "bad.txt:2: unknown key spin="},
      {setLine, ok + "piece 256 x=20 y=0 refx=10 refy=5 mask=p.png\n", "piece id 256 is not a number"},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 mask=p.png left=five\n", "left=five is neither - nor a piece id"},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 left=0\n", "bad.txt:2: missing mask="},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 mask=black.png left=0\n", "black.png has no pixel inside"},
      {setLine, ok + "piece 1 x=800 y=0 refx=10 refy=5 mask=p.png left=0\n", "x=800 y=0 lies outside"},
      {setLine, ok + "piece 1 x=740 y=0 refx=10 refy=5 mask=p.png left=0\n", "bad.txt:2: piece 1: the box 20 x 10 at (740, 0) leaves"},
      {setLine, ok + "piece 1 x=20 y=0 refx=200 refy=5 mask=p.png left=0\n", "refx= and refy= must lie in -128 to 127"},
      {setLine, ok + "piece 1 x=20 y=0 refx=-110 refy=5 mask=p.png left=0\n", "piece 1: width - refx and height - refy"},
      {setLine, "piece 1 x=0 y=0 refx=10 refy=5 mask=p.png\npiece 0 x=20 y=0 refx=10 refy=5 mask=p.png\n",
       "bad.txt:2: piece 0: the lowest id must have its box at the picture's top-left corner"},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 mask=p.png\n", "bad.txt:1: piece 0: right=1, but piece 1's left= is -"},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 mask=p.png left=0 right=0\n", "piece 1: right=0, but piece 0's left= is -"},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 mask=p.png left=0 top=9\n", "piece 1: top=9 names no piece of the set"},
      {setLine, ok + "piece 1 x=20 y=0 refx=10 refy=5 mask=p.png left=0 bottom=1\n", "piece 1: bottom=1 names the piece itself"},
      {setLine, "piece 0 x=0 y=0 refx=10 refy=5 mask=p.png right=1\npiece 1 x=200 y=0 refx=10 refy=5 mask=p.png left=0\n",
       "piece 0: the reference point of piece 1 lies more than 127 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.manifest + c.cut);
    if (!c.cut.empty()) WriteFile(cut, Bytes(c.cut));
    const std::string error = Build("raw notes tag=txt0 file=kinds.txt\n" + c.manifest);
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so this checks that
    // the message begins with the manifest's path and line. Errors in a cut file name their own
    // line after that.
    EXPECT_EQ(error.rfind(dir / "kinds.txt:2: ", 0), 0u) << error;
    // The folder is new for this test and no case may succeed, so a pack found here was left
    // behind by a refused build.
    EXPECT_FALSE(std::filesystem::exists(dir / "kinds"));
  }
}

}  // namespace
