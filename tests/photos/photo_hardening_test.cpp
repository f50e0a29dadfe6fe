// Photos that attack the import: files that declare huge pictures in a few bytes, files cut short,
// names the index cannot hold, a start that dies converting, and a large folder of kept photos
// with one changed.
#include <gtest/gtest.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>
#include <sys/stat.h>
#include <utime.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "../save/game_steps.h"
#include "../save/save_test_util.h"
#include "app/puzzle_app.h"
#include "game_harness.h"
#include "gfx/notice.h"
#include "pack/encoders.h"
#include "pack/pack.h"
#include "pack/pack_writer.h"
#include "photos/photo_folder.h"
#include "photos/photo_import.h"
#include "photos/photo_pack.h"
#include "photos/photo_store.h"
#include "platform/files.h"
#include "res/full_colour_picture.h"
#include "res/picture_previews.h"
#include "ui/photo_import_screen.h"

namespace {
using savetest::ScratchDir;

const std::string kBombs = std::string(TESSARO_SOURCE_DIR) + "/fuzz/corpus/photo/";
const char* const kBombNames[] = {"bomb-20000x20000.bmp", "bomb-20000x20000.tga", "bomb-20000x20000.gif",
                                  "bomb-20000x20000.png", "bomb-20000x20000.jpg", "bomb-16384x16384.webp"};

std::vector<uint8_t> Collect(void (*write)(stbi_write_func*, void*)) {
  std::vector<uint8_t> out;
  write([](void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<uint8_t>*>(context);
    bytes->insert(bytes->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  }, &out);
  return out;
}

constexpr int kW = 64, kH = 48;
const std::vector<uint8_t>& Pixels() {
  static const std::vector<uint8_t> rgb = [] {
    std::vector<uint8_t> p(static_cast<size_t>(kW) * kH * 3);
    for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<uint8_t>(i * 13 + i / 191);
    return p;
  }();
  return rgb;
}

// An 8 x 8 GIF of four colours, its LZW codes kept at 3 bits by a clear code every two pixels.
std::vector<uint8_t> Gif() {
  std::vector<uint8_t> g = {'G', 'I', 'F', '8', '9', 'a', 8, 0, 8, 0, 0x81, 0, 0};
  for (int c : {0x000000, 0xFF0000, 0x00FF00, 0x0000FF})
    for (int s : {16, 8, 0}) g.push_back(static_cast<uint8_t>(c >> s));
  for (int b : {int{','}, 0, 0, 0, 0, 8, 0, 8, 0, 0, 2}) g.push_back(static_cast<uint8_t>(b));
  std::vector<uint8_t> data;
  uint32_t acc = 0;
  int bits = 0;
  auto put = [&](int code) {
    acc |= static_cast<uint32_t>(code) << bits;
    for (bits += 3; bits >= 8; bits -= 8, acc >>= 8) data.push_back(static_cast<uint8_t>(acc));
  };
  for (int i = 0; i < 64; ++i) {
    if (i % 2 == 0) put(4);
    put((i / 3) % 4);
  }
  put(5);
  if (bits > 0) data.push_back(static_cast<uint8_t>(acc));
  g.push_back(static_cast<uint8_t>(data.size()));
  g.insert(g.end(), data.begin(), data.end());
  g.push_back(0);
  g.push_back(';');
  return g;
}

bool Reads(const std::string& path, std::string& error, imaging::RgbaImage* image = nullptr, int keep = 0) {
  imaging::RgbaImage local;
  return imaging::LoadImageFile(path, image ? *image : local, error, keep);
}

TEST(PhotoBombs, HugeDeclaredSizesAreRefusedBeforeAnyPixel) {
  for (const char* name : kBombNames) {
    SCOPED_TRACE(name);
    std::string error;
    EXPECT_FALSE(Reads(kBombs + name, error));
    EXPECT_NE(error.find("too large"), std::string::npos) << error;
  }
}

TEST(PhotoBombs, EachBombIsToldOnceAndNotTriedAgain) {
  for (const char* name : kBombNames) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
    savetest::WriteBytes(dir / "Pictures/" + name, savetest::ReadBytes(kBombs + name));
    for (int start = 0; start < 2; ++start) {
      GameHarness game;
      ASSERT_TRUE(game.Start(GameDataDir(), 1, dir.Path()));
      const bool imported = game.app().photoImport().Store()->Waiting() > 0;
      game.ConvertPhotos();
      EXPECT_EQ(ScreenName(game.app().screen()), std::string("menu"));
      const std::string notice = game.app().display().Notices().Current() ? game.app().display().Notices().Current() : "";
      if (start == 0) {
        EXPECT_TRUE(imported);
        EXPECT_NE(notice.find(name), std::string::npos) << notice;
        EXPECT_NE(notice.find("too large"), std::string::npos) << notice;
      } else {
        EXPECT_FALSE(imported) << "the bomb is not read again until it changes";
        EXPECT_EQ(notice, "");
      }
    }
  }
}

TEST(PhotoReader, FilesCutShortAreRefusedWholeOnesRead) {
  const std::vector<uint8_t> jpeg = Collect([](stbi_write_func* f, void* c) {
    stbi_write_jpg_to_func(f, c, kW, kH, 3, Pixels().data(), 90);
  });
  const std::vector<uint8_t> bmp = Collect([](stbi_write_func* f, void* c) {
    stbi_write_bmp_to_func(f, c, kW, kH, 3, Pixels().data());
  });
  const std::vector<uint8_t> tga = Collect([](stbi_write_func* f, void* c) {
    stbi_write_tga_to_func(f, c, kW, kH, 3, Pixels().data());
  });
  const std::vector<uint8_t> gif = Gif();
  ScratchDir dir;
  for (const auto& [what, bytes, w] : {std::tuple{"jpeg", jpeg, kW}, std::tuple{"bmp", bmp, kW},
                                       std::tuple{"tga", tga, kW}, std::tuple{"gif", gif, 8}}) {
    SCOPED_TRACE(what);
    const std::string path = dir / "p";
    savetest::WriteBytes(path, bytes);
    std::string error;
    imaging::RgbaImage image;
    ASSERT_TRUE(Reads(path, error, &image)) << error;
    EXPECT_EQ(image.width, w);
    for (size_t cut : {bytes.size() * 2 / 3, bytes.size() - 3}) {
      savetest::WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
      error.clear();
      EXPECT_FALSE(Reads(path, error)) << cut << " of " << bytes.size() << " bytes";
      EXPECT_EQ(error, "the file is cut short") << cut;
    }
  }
  // Uncompressed pictures of 36 megapixels in a few hundred bytes: refused as cut short by their
  // size, before room is taken for their pixels.
  for (const char* name : {"cut-6000x6000.bmp", "cut-6000x6000.tga"}) {
    std::string error;
    EXPECT_FALSE(Reads(kBombs + name, error)) << name;
    EXPECT_EQ(error, "the file is cut short") << name;
  }
}

TEST(PhotoReader, ALargeJpegIsReducedNoFurtherThanTheKeptWidthNeeds) {
  // 6400 x 3600: its 4:3 crop is 4800 x 3600.
  const int w = 6400, h = 3600;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3, 90);
  ScratchDir dir;
  ASSERT_TRUE(stbi_write_jpg((dir / "big.jpg").c_str(), w, h, 3, rgb.data(), 50));
  struct Case {
    int keep, width;
  } cases[] = {{0, 6400}, {imaging::kKeptWidth, 6400}, {2400, 3200}, {imaging::kPuzzleWidth, 1600}, {1, 800}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keep);
    imaging::RgbaImage image;
    std::string error;
    ASSERT_TRUE(Reads(dir / "big.jpg", error, &image, c.keep)) << error;
    EXPECT_EQ(image.width, c.width);
    EXPECT_EQ(image.height, c.width * h / w);
  }
}

// Each photo comes in twice: the classic 752 x 564 crop, and after it the whole photo in full
// colour at its own aspect, reduced to kKeptWidth on its long side but never enlarged.
TEST(PhotoImportTest, APhotoKeepsItsAspectInFullColour) {
  struct Case {
    int w, h, keptW, keptH;
  } cases[] = {{6000, 4000, 3072, 2048}, {4000, 6000, 2048, 3072}, {1200, 1800, 1200, 1800}};
  ScratchDir dir;
  PackWriter writer;
  std::set<std::string> taken;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    // Left half red, right half blue: where a crop or a stretch would put them apart.
    std::vector<uint8_t> rgb(static_cast<size_t>(c.w) * c.h * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
      const bool left = (i / 3) % static_cast<size_t>(c.w) < static_cast<size_t>(c.w / 2);
      rgb[i] = left ? 220 : 20, rgb[i + 1] = 30, rgb[i + 2] = left ? 20 : 220;
    }
    const std::string file = dir / (std::to_string(c.w) + "x" + std::to_string(c.h) + ".jpg");
    ASSERT_TRUE(stbi_write_jpg(file.c_str(), c.w, c.h, 3, rgb.data(), 80));
    std::string name, error;
    ASSERT_TRUE(imaging::AddPhotoEntry(writer, file, taken, name, error)) << error;
  }
  ASSERT_TRUE(writer.Write(dir / "mine.yav"));
  Pack pack;
  ASSERT_TRUE(pack.Open((dir / "mine.yav").c_str(), 0));
  ASSERT_EQ(pack.EntryCount(), 6);
  for (int i = 0; i < 3; ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
    const PackEntry& classic = pack.Entry(2 * i);
    EXPECT_EQ(classic.tag, MakeTag("fons"));
    EXPECT_EQ(pack.Entry(2 * i + 1).tag, kColourPictureTag) << "right after its classic picture";
    FullColourPicture full;
    ASSERT_TRUE(full.Load(pack, classic.name));
    EXPECT_EQ(full.Width(), c.keptW);
    EXPECT_EQ(full.Height(), c.keptH);
    const uint32_t* px = full.Pixels();
    const uint32_t leftMiddle = px[static_cast<size_t>(c.keptH / 2) * c.keptW + c.keptW / 4];
    const uint32_t rightMiddle = px[static_cast<size_t>(c.keptH / 2) * c.keptW + 3 * c.keptW / 4];
    EXPECT_GT((leftMiddle >> 16) & 0xFF, 180u);
    EXPECT_GT(rightMiddle & 0xFF, 180u);
    uint32_t tag = 0, size = 0;
    const uint8_t* data = pack.GetEntry(classic.name, tag, &size);
    ASSERT_TRUE(data);
    EXPECT_EQ(ReadLeI32(data + 8 + 16), imaging::kPuzzleWidth);
    EXPECT_EQ(ReadLeI32(data + 8 + 20), imaging::kPuzzleHeight);
    pack.ReleaseEntry(classic.name);
  }
}

// A photo's picture and preview, each stored in the one method the conversion uses, read back
// through a pack as the very bytes the reduction made; the classic picture stays 752 x 564.
TEST(PhotoImportTest, APhotosStoredPictureAndPreviewReadBackAsMade) {
  ScratchDir dir;
  constexpr int w = 400, h = 300;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < rgb.size(); ++i) {
    const size_t x = (i / 3) % w, y = i / 3 / w;
    rgb[i] = static_cast<uint8_t>(x * (i % 3 + 1) / 2 + y / 2 + (i * 2654435761u >> 28));
  }
  const std::string file = dir / "photo.jpg";
  ASSERT_TRUE(stbi_write_jpg(file.c_str(), w, h, 3, rgb.data(), 90));
  imaging::StoredPhoto photo;
  std::string error;
  ASSERT_TRUE(imaging::ConvertPhoto(file, photo, error)) << error;
  imaging::RgbaImage decoded;
  ASSERT_TRUE(imaging::LoadImageFile(file, decoded, error, imaging::kKeptWidth)) << error;
  const imaging::IndexedImage reduced = imaging::QuantizePuzzlePicture(
      imaging::FitPuzzlePicture(decoded), imaging::PieceOutlineColour(), imaging::kPhotoSpeed);
  ASSERT_EQ(reduced.width, imaging::kPuzzleWidth);
  ASSERT_EQ(reduced.height, imaging::kPuzzleHeight);
  const std::vector<uint8_t> picture = imaging::PuzzlePictureEntry(reduced);
  const std::vector<uint8_t> preview = picture_previews::PreviewBlock(picture);
  EXPECT_LT(photo.picture.size(), picture.size()) << "a stream";
  PackWriter writer;
  ASSERT_TRUE(writer.AddStoredEntry("pic", MakeTag("fons"), photo.pictureSize, photo.picture));
  ASSERT_TRUE(writer.AddStoredEntry("pre", MakeTag("prvw"), picture_previews::kBlockSize, photo.preview));
  ASSERT_TRUE(writer.Write(dir / "p.yav"));
  Pack pack;
  ASSERT_TRUE(pack.Open((dir / "p.yav").c_str(), 0));
  for (const auto& [name, want] : {std::pair{"pic", &picture}, std::pair{"pre", &preview}}) {
    SCOPED_TRACE(name);
    uint32_t tag = 0, size = 0;
    const uint8_t* data = pack.GetEntry(name, tag, &size);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::vector<uint8_t>(data, data + size), *want);
    pack.ReleaseEntry(name);
  }
}

int Threads() {
  int n = 0;
  DIR* d = opendir("/proc/self/task");
  while (dirent* e = readdir(d)) n += e->d_name[0] != '.';
  closedir(d);
  return n;
}

TEST(PhotoImportTest, TheColourReductionStartsNoTeamOfThreads) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  ASSERT_TRUE(stbi_write_jpg((dir / "Pictures/a.jpg").c_str(), kW, kH, 3, Pixels().data(), 90));
  const int before = Threads();
  photos::PhotoStore store(dir.Path());
  store.ConvertAll();
  EXPECT_EQ(store.Converted(), 1);
  EXPECT_EQ(Threads(), before);
}

// The index as a start that died converting b left it (a done): b is tried once more; dying on
// it again, it is told once and kept as unreadable.
TEST(PhotoImportTest, APhotoWhoseConversionDiesTwiceIsNotTriedAgain) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  for (const char* name : {"a.jpg", "b.jpg"})
    ASSERT_TRUE(stbi_write_jpg((dir / "Pictures/" + name).c_str(), kW, kH, 3, Pixels().data(), 90));
  {
    photos::PhotoStore first(dir.Path());
    std::string error;
    ASSERT_TRUE(first.ConvertNow("a.jpg", error)) << error;
  }
  std::vector<photos::IndexRecord> index;
  ASSERT_TRUE(photos::ReadIndex(dir / photos::kIndexName, index));
  ASSERT_EQ(index.size(), 1u);
  photos::IndexRecord b{"b.jpg", 0, 0, "", true, "b"};
  ASSERT_TRUE(FileStamp(dir / "Pictures/b.jpg", b.size, b.mtime));
  for (int death = 1; death <= 2; ++death) {
    SCOPED_TRACE(death);
    b.retried = death == 2;
    ASSERT_TRUE(photos::WriteIndex(dir / photos::kIndexName, {index[0], b}));
    photos::PhotoStore next(dir.Path());
    const std::vector<photos::Skipped> told = next.TakeFailures();
    EXPECT_EQ(next.Waiting(), death == 1 ? 1 : 0) << "a is kept; b gets one more try";
    ASSERT_EQ(told.size(), death == 1 ? 0u : 1u);
    if (death == 2) {
      EXPECT_EQ(told[0].file, "b.jpg");
    }
  }
  photos::PhotoStore third(dir.Path());
  EXPECT_EQ(third.Waiting(), 0);
  EXPECT_TRUE(third.TakeFailures().empty()) << "told once";
}

TEST(PhotoImportTest, NamesTheIndexCannotHoldAndPhotosInFoldersAreTold) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  ASSERT_TRUE(MakeDirectory(dir / "Pictures/Trip"));
  ASSERT_TRUE(MakeDirectory(dir / "Pictures/notes"));
  for (const char* name : {"line\nbreak.jpg", "tab\there.png", "Trip/beach.jpg"})
    savetest::WriteBytes(dir / "Pictures/" + name, {1, 2, 3});
  savetest::WriteBytes(dir / "Pictures/notes/list.txt", {1});
  photos::PhotoStore store(dir.Path());
  std::vector<std::string> told;
  for (const photos::Skipped& s : store.TakeFailures()) told.push_back(s.file + ": " + s.reason);
  EXPECT_EQ(told, (std::vector<std::string>{"line?break.jpg: its name holds a line break or another control character",
                                            "tab?here.png: its name holds a line break or another control character",
                                            "Trip/beach.jpg: pictures in folders inside Pictures are not read"}));
}

// A folder of many kept photos (stand-ins the pack already holds) and one photo changed: the first
// frame shows the progress before any of the work, the kept pictures come over as they were
// stored, and only the changed photo is converted (a stand-in converted would fail: it is no picture).
TEST(PhotoImportTest, ManyKeptPhotosAndOneChangedReachTheMenuAtOnceAndConvertOnlyThatOne) {
  constexpr int kKept = 200;  // many; a thousand took the same paths at three times the cost
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  ASSERT_TRUE(stbi_write_jpg((dir / "Pictures/changed.jpg").c_str(), kW, kH, 3, Pixels().data(), 90));
  photos::PhotoStore(dir.Path()).ConvertAll();
  std::vector<uint8_t> picture, colour;
  {
    Pack pack;
    ASSERT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
    uint32_t tag = 0, size = 0;
    const uint8_t* bytes = pack.GetEntry("changed", tag, &size);
    ASSERT_TRUE(bytes);
    picture.assign(bytes, bytes + size);
    const PackEntry* full = pack.FindEntry("changed", kColourPictureTag);
    ASSERT_TRUE(full && pack.ReadStored(full->dataOffset, full->storedSize, colour));
  }
  // Encoded once: the pack holds the same picture under every name.
  const std::vector<uint8_t> stored = EncodeStream(picture, StreamMethod::Smallest);
  const std::vector<uint8_t> storedPreview = EncodeStream(picture_previews::PreviewBlock(picture), StreamMethod::Smallest);
  PackWriter writer;
  picture_previews::PreviewTableWriter previews;
  std::vector<photos::IndexRecord> index;
  for (int i = 0; i < kKept; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%04d", i);
    const std::string file = dir / "Pictures/" + name + ".jpg";
    savetest::WriteBytes(file, {0xFF, 0xD8, 0xFF, static_cast<uint8_t>(i)});
    photos::IndexRecord r{std::string(name) + ".jpg", 0, 0, name, false, {}};
    ASSERT_TRUE(FileStamp(file, r.size, r.mtime));
    index.push_back(r);
    ASSERT_TRUE(writer.AddStoredEntry(name, MakeTag("fons"), static_cast<uint32_t>(picture.size()), stored));
    ASSERT_TRUE(writer.AddStoredEntry(name, kColourPictureTag, static_cast<uint32_t>(colour.size()), colour));
    ASSERT_TRUE(previews.AddStored(writer, name, storedPreview));
  }
  ASSERT_TRUE(previews.WriteTo(writer));
  ASSERT_TRUE(writer.Write(dir / photos::kPackName));
  ASSERT_TRUE(photos::WriteIndex(dir / photos::kIndexName, index));
  // changed.jpg is not in that index: it is new to it.
  const std::vector<uint8_t> packBefore = savetest::ReadBytes(dir / photos::kPackName);

  GameHarness game;
  ASSERT_TRUE(game.Start(GameDataDir(), 1, dir.Path()));
  EXPECT_EQ(ScreenName(game.app().screen()), std::string("menu"));
  EXPECT_EQ(savetest::ReadBytes(dir / photos::kPackName), packBefore) << "nothing is written at start";
  EXPECT_EQ(game.app().photoImport().Store()->Waiting(), 1);
  game.ConvertPhotos();
  EXPECT_EQ(game.app().display().Notices().Current() ? std::string(game.app().display().Notices().Current()) : "", "") << "no stand-in was converted";

  Pack pack;
  ASSERT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
  int pictures = 0;
  for (int i = 0; i < pack.EntryCount(); ++i) pictures += pack.Entry(i).tag == MakeTag("fons");
  EXPECT_EQ(pictures, kKept + 1);
  EXPECT_EQ(picture_previews::ReadTable(pack).size(), static_cast<size_t>(kKept + 1));
  uint32_t tag = 0, size = 0;
  const uint8_t* kept = pack.GetEntry("p0199", tag, &size);
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::vector<uint8_t>(kept, kept + size), picture);
  std::vector<uint8_t> keptColour;
  const PackEntry* full = pack.FindEntry("p0199", kColourPictureTag);
  ASSERT_TRUE(full && pack.ReadStored(full->dataOffset, full->storedSize, keptColour));
  EXPECT_EQ(keptColour, colour) << "the full colour comes over as stored too";
}

}  // namespace

namespace {
void WriteSmallPhotos(const std::string& pictures, int count) {
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "s%03d.jpg", i);
    ASSERT_TRUE(stbi_write_jpg((pictures + name).c_str(), kW, kH, 3, Pixels().data(), 90));
  }
}

// The pictures the pack lists and the entries the index names: always the same set.
void ExpectPackAndIndexAgree(const std::string& dir, size_t& converted) {
  std::vector<photos::IndexRecord> index;
  ASSERT_TRUE(photos::ReadIndex(dir + photos::kIndexName, index));
  std::set<std::string> named, packed;
  for (const photos::IndexRecord& r : index)
    if (!r.entry.empty()) named.insert(r.entry);
  Pack pack;
  ASSERT_TRUE(pack.Open((dir + photos::kPackName).c_str(), 0));
  for (int i = 0; i < pack.EntryCount(); ++i)
    if (pack.Entry(i).tag == MakeTag("fons")) {
      packed.insert(pack.Entry(i).name);
      ASSERT_NE(pack.FindEntry(pack.Entry(i).name, kColourPictureTag), nullptr);
    }
  for (const std::string& n : named) EXPECT_TRUE(packed.count(n)) << n << " is named but not in the pack";
  EXPECT_LE(packed.size(), named.size() + 1) << "at most the photo whose index write was cut off";
  converted = named.size();
}
}  // namespace

// Many new photos: the start lists them all and converts none; the dialog shows them with quick
// previews; starting one converts that one alone.
TEST(LazyPhotos, ManyNewPhotosAreListedAtOnceAndOnlyThePlayedOneIsConverted) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  WriteSmallPhotos(dir / "Pictures/", 200);
  GameHarness game;
  ASSERT_TRUE(game.Start(GameDataDir(), 1, dir.Path()));
  EXPECT_EQ(ScreenName(game.app().screen()), std::string("menu"));
  EXPECT_FALSE(FileExists(dir / photos::kPackName)) << "nothing converted at start";
  ASSERT_EQ(game.app().photoImport().Store()->Waiting(), 200);
  savetest::StartPuzzle(game);  // the head of the list: the last photo
  EXPECT_STREQ(game.app().table().PuzzleName(), "s199");
  EXPECT_STREQ(game.app().table().PuzzlePack(), photos::kPackName);
  EXPECT_EQ(game.app().photoImport().Store()->Converted(), 1);
  EXPECT_EQ(game.app().photoImport().Store()->Waiting(), 199);
  game.Stop();
  Pack pack;
  ASSERT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
  EXPECT_EQ(pack.EntryCount(), 3) << "its picture, full colour and the previews";
}

// Killed while the background converts: what was finished stays, pack and index agree, and the
// next start converts only the rest. A kill between a photo's pack and index writes too.
TEST(LazyPhotos, AKillKeepsEveryFinishedPhoto) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  WriteSmallPhotos(dir / "Pictures/", 12);
  size_t converted = 0;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      photos::PhotoStore store(dir.Path());
      int commits = 0, pumped = 0;
      // Round 0 dies right after a pack write, before its index write; round 1 in the middle
      // of the background's third conversion.
      if (round == 0) store.SetCommitHook([&] { if (++commits == 3) raise(SIGKILL); });
      store.StartBackground();
      for (;;) {
        if (store.Pump(true) && ++pumped == 3 && round == 1) {
          store.Pump(true);  // the next photo under way
          usleep(2000);
          raise(SIGKILL);
        }
        usleep(1000);
      }
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    const size_t before = converted;
    ExpectPackAndIndexAgree(dir.Path(), converted);
    EXPECT_GE(converted, before + 2);
    if (round == 1) {
      // The commit before it named the photo the background took next: one write for both.
      std::vector<photos::IndexRecord> index;
      ASSERT_TRUE(photos::ReadIndex(dir / photos::kIndexName, index));
      EXPECT_EQ(std::count_if(index.begin(), index.end(), [](const photos::IndexRecord& r) { return r.interrupted; }), 1);
    }
    photos::PhotoStore next(dir.Path());
    EXPECT_EQ(next.Waiting(), static_cast<int>(12 - converted)) << "no finished photo is converted again";
    EXPECT_TRUE(next.TakeFailures().empty()) << "one interruption is no failure";
  }
  photos::PhotoStore last(dir.Path());
  last.ConvertAll();
  ExpectPackAndIndexAgree(dir.Path(), converted);
  EXPECT_EQ(converted, 12u);
}

// A start with nothing to convert writes the pack again without what removed photos and the
// appends' old directories left: the file shrinks, the kept pictures and previews read as before,
// and the next photo is appended to it as usual.
TEST(LazyPhotos, AStartWithNothingWaitingDropsTheDeadSpace) {
  ScratchDir dir;
  ASSERT_TRUE(MakeDirectory(dir / "Pictures"));
  constexpr int w = 320, h = 240;
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
  for (int i = 0; i < 8; ++i) {
    for (size_t k = 0; k < rgb.size(); ++k) rgb[k] = static_cast<uint8_t>((k * 2654435761u + static_cast<size_t>(i) * 977) >> 13);
    const std::string name = "n" + std::to_string(i) + ".jpg";
    ASSERT_TRUE(stbi_write_jpg((dir / ("Pictures/" + name)).c_str(), w, h, 3, rgb.data(), 95));
  }
  const auto stored = [&](const std::string& entry) {
    Pack pack;
    std::vector<uint8_t> picture, colour;
    EXPECT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
    const PackEntry* p = pack.FindEntry(entry.c_str(), MakeTag("fons"));
    const PackEntry* c = pack.FindEntry(entry.c_str(), kColourPictureTag);
    EXPECT_TRUE(p && c && pack.ReadStored(p->dataOffset, p->storedSize, picture) &&
                pack.ReadStored(c->dataOffset, c->storedSize, colour));
    picture.insert(picture.end(), colour.begin(), colour.end());
    return picture;
  };
  uint64_t full = 0, after = 0;
  int64_t mtime = 0;
  std::vector<uint8_t> kept;
  {
    photos::PhotoStore store(dir.Path());
    store.ConvertAll();
    ASSERT_EQ(store.Converted(), 8);
  }
  kept = stored("n7");
  ASSERT_TRUE(FileStamp(dir / photos::kPackName, full, mtime));
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(DeleteFile(dir / ("Pictures/n" + std::to_string(i) + ".jpg")));
  {
    photos::PhotoStore store(dir.Path());
    EXPECT_EQ(store.Waiting(), 0);
  }
  ASSERT_TRUE(FileStamp(dir / photos::kPackName, after, mtime));
  EXPECT_LT(after, full / 2) << "six of eight photos gone";
  EXPECT_EQ(photos::PhotoPack(dir / photos::kPackName).DeadBytes(), 0u);
  EXPECT_EQ(stored("n7"), kept);
  size_t converted = 0;
  ExpectPackAndIndexAgree(dir.Path(), converted);
  EXPECT_EQ(converted, 2u);
  {
    Pack pack;
    ASSERT_TRUE(pack.Open((dir / photos::kPackName).c_str(), 0));
    EXPECT_EQ(picture_previews::ReadTable(pack).size(), 2u);
  }
  ASSERT_TRUE(stbi_write_jpg((dir / "Pictures/z.jpg").c_str(), kW, kH, 3, Pixels().data(), 90));
  photos::PhotoStore next(dir.Path());
  next.ConvertAll();
  ExpectPackAndIndexAgree(dir.Path(), converted);
  EXPECT_EQ(converted, 3u);
  EXPECT_EQ(stored("n7"), kept);
}
