// The picture packs and the tools that make them: every puzzle picture is a 752 x 564 "fons"
// entry under the puzzle palette rules; `tessaro-pack pictures` takes players' photos and refuses
// what it cannot read without writing anything; the generator writes the same bytes every time.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "content_fixture.h"
#include "res/full_colour_picture.h"
#include "res/picture.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace {

// A file that cannot be opened gives an empty vector, not an error, so a caller that compares
// contents must check for emptiness first.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

// Owns a fresh folder for the length of one test and deletes it with everything inside at scope
// end. An empty `path` means the folder could not be made, and the destructor then removes
// nothing.
class TempDir {
 public:
  TempDir() {
    // mkdtemp writes the chosen name over the six X's, so this has to be a writable array, not a
    // pointer to a literal.
    char pattern[] = "/tmp/tessaro-content-XXXXXX";
    path = mkdtemp(pattern) ? pattern : "";
  }
  ~TempDir() {
    // The overload taking an error code reports a failed removal there instead of throwing out of
    // the destructor.
    std::error_code ignored;
    if (!path.empty()) std::filesystem::remove_all(path, ignored);
  }
  std::string path;
};

// Runs a command line; the exit code, with standard error kept in `err`.
int RunCommand(const std::string& command, std::string& err, const std::string& errFile) {
  // The line goes through the shell, so callers put paths in single quotes; a path may hold spaces
  // but no single quote.
  int status = std::system((command + " >/dev/null 2>'" + errFile + "'").c_str());
  std::vector<uint8_t> e = ReadFile(errFile);
  err.assign(e.begin(), e.end());
  // -1 lies outside the exit codes 0 to 255, so a command that was killed or never started cannot
  // pass for one that returned a code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Checks every "fons" entry of the pack; returns how many there are.
int CheckPuzzlePictures(PackLibrary& library, Pack& pack, const char* packName) {
  int count = 0;
  std::set<std::string> names;
  for (int i = 0; i < pack.EntryCount(); ++i) {
    const PackEntry& e = pack.Entry(i);
    if (e.tag != MakeTag("fons")) continue;
    // Counted before any check, so a picture that fails to load is still part of the returned
    // number and shows up as a test failure instead.
    ++count;
    std::string name(e.name);
    EXPECT_TRUE(IsPlainName(e.name)) << name;
    EXPECT_TRUE(names.insert(name).second) << name << " twice";
    Picture p(&library, e.name, packName);
    p.Load();
    if (!p.IsLoaded()) {
      ADD_FAILURE() << name << " does not load";
      continue;
    }
    EXPECT_EQ(p.Width(), 752) << name;
    EXPECT_EQ(p.Height(), 564) << name;
    // The loop below reads exactly 752 x 564 pixels, so a picture of another size must not reach
    // it.
    if (p.Width() != 752 || p.Height() != 564) continue;
    const uint16_t* palette = p.GetPalette();
    EXPECT_EQ(palette[0], 0) << name << ": index 0 is the outside of a piece";
    EXPECT_FALSE(ReadsAsZero(palette[1])) << name << ": index 1 is the outline";
    // Being nonzero is not enough: 0x0020 has only the lowest green bit set, which a 5-5-5 screen
    // drops, so it would turn transparent there.
    for (int c = 2; c < 256; ++c) EXPECT_FALSE(ReadsAsZero(palette[c])) << name << " colour " << c;
    std::set<uint8_t> used;
    int reserved = 0;
    for (int k = 0; k < 752 * 564; ++k) {
      used.insert(p.GetPixels()[k]);
      reserved += p.GetPixels()[k] < 2;
    }
    EXPECT_EQ(reserved, 0) << name << ": a picture pixel on index 0 or 1";
    EXPECT_GE(used.size(), 64u) << name << ": too few colours to be worth assembling";
  }
  return count;
}

// Every "fons" entry has its full-colour picture after it: the same picture (their mean colours
// agree), `width` x `height` when given, else at most `longSide` on its long side.
void CheckFullColour(PackLibrary& library, Pack& pack, const char* packName, int width, int height, int longSide) {
  for (int i = 0; i < pack.EntryCount(); ++i) {
    const PackEntry& e = pack.Entry(i);
    if (e.tag != MakeTag("fons")) continue;
    const std::string name(e.name);
    // The two versions share a name and differ only in tag, so the lookup needs both.
    const PackEntry* full = pack.FindEntry(e.name, kColourPictureTag);
    ASSERT_NE(full, nullptr) << name;
    // Comparing addresses stands for comparing positions in the pack, which needs both entries to
    // lie in the same array.
    EXPECT_GT(full, &e) << name << ": after its classic picture";
    FullColourPicture colour;
    ASSERT_TRUE(colour.Load(pack, e.name)) << name;
    // A width of 0 means the size is not fixed; only then is `longSide` looked at.
    if (width) {
      EXPECT_EQ(colour.Width(), width) << name;
      EXPECT_EQ(colour.Height(), height) << name;
    } else {
      EXPECT_LE(std::max(colour.Width(), colour.Height()), longSide) << name;
    }
    Picture classic(&library, e.name, packName);
    classic.Load();
    ASSERT_TRUE(classic.IsLoaded());
    double a[3] = {}, b[3] = {};
    for (int k = 0; k < 752 * 564; ++k) {
      const uint16_t c = classic.GetPalette()[classic.GetPixels()[k]];
      // Each 5-6-5 channel is stretched to 0..255 (red 31 and green 63 both become 255) to be
      // comparable with the 8-bit channels summed below.
      a[0] += (c >> 11) * 255.0 / 31, a[1] += ((c >> 5) & 63) * 255.0 / 63, a[2] += (c & 31) * 255.0 / 31;
    }
    // Each sum is divided by its own pixel count, so the two pictures may differ in size.
    const size_t n = static_cast<size_t>(colour.Width()) * colour.Height();
    for (size_t k = 0; k < n; ++k)
      for (int ch = 0; ch < 3; ++ch) b[ch] += (colour.Pixels()[k] >> (16 - 8 * ch)) & 0xFF;
    // Photos are cropped for the classic picture, so only roughly.
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(a[ch] / (752 * 564), b[ch] / n, width ? 4 : 16) << name << " channel " << ch;
  }
}

class Packs : public GameData {};

TEST_F(Packs, GeneratedPicturesFollowThePuzzleRules) {
  Pack* pack = Open("tessaro.yav");
  ASSERT_NE(pack, nullptr);
  EXPECT_GE(CheckPuzzlePictures(*library_, *pack, "tessaro.yav"), 12);
  CheckFullColour(*library_, *pack, "tessaro.yav", 2048, 1536, 0);
}

TEST_F(Packs, PhotographsFollowThePuzzleRulesWhenInstalled) {
  // Looked for on disk first because Open records a failure for a missing pack, and this one is
  // optional.
  if (access((GameDir() + "photos.yav").c_str(), F_OK) != 0) GTEST_SKIP() << "no photographs installed";
  Pack* pack = Open("photos.yav");
  ASSERT_NE(pack, nullptr);
  EXPECT_GE(CheckPuzzlePictures(*library_, *pack, "photos.yav"), 1);
  CheckFullColour(*library_, *pack, "photos.yav", 0, 0, 2560);
}

TEST_F(Packs, PicturesCommandMakesAPackOfPlayersPhotos) {
  TempDir dir;
  ASSERT_FALSE(dir.path.empty());
  // A landscape JPEG with detail, a PNG with a transparent hole, a portrait PNG.
  std::vector<uint8_t> rgb(1024 * 700 * 3), rgba(640 * 480 * 4), tall(300 * 900 * 4);
  for (int y = 0; y < 700; ++y)
    for (int x = 0; x < 1024; ++x) {
      uint8_t* p = &rgb[(y * 1024 + x) * 3];
      p[0] = static_cast<uint8_t>(x ^ y), p[1] = static_cast<uint8_t>(x * 3), p[2] = static_cast<uint8_t>(y * 5);
    }
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      uint8_t* p = &rgba[(y * 640 + x) * 4];
      // A disc of radius 100 around the middle gets alpha 0. Its pixels must still come out on
      // palette index 2 or above, as CheckPuzzlePictures demands of the whole picture.
      bool hole = (x - 320) * (x - 320) + (y - 240) * (y - 240) < 100 * 100;
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = 90, p[3] = hole ? 0 : 255;
    }
  for (int y = 0; y < 900; ++y)
    for (int x = 0; x < 300; ++x) {
      uint8_t* p = &tall[(y * 300 + x) * 4];
      p[0] = static_cast<uint8_t>(y / 4), p[1] = static_cast<uint8_t>(x), p[2] = static_cast<uint8_t>((x * y) >> 6), p[3] = 255;
    }
  // The spaces in the first name test both the quoting and the entry name, which is the file name
  // without its extension.
  std::string jpg = dir.path + "/Harbour at dawn.jpg", png = dir.path + "/hole.png", portrait = dir.path + "/tower.png";
  ASSERT_TRUE(stbi_write_jpg(jpg.c_str(), 1024, 700, 3, rgb.data(), 90));
  ASSERT_TRUE(stbi_write_png(png.c_str(), 640, 480, 4, rgba.data(), 640 * 4));
  ASSERT_TRUE(stbi_write_png(portrait.c_str(), 300, 900, 4, tall.data(), 300 * 4));
  std::string err;
  ASSERT_EQ(RunCommand(std::string("'") + TESSARO_PACK_TOOL + "' pictures '" + dir.path + "/mine.yav' '" + jpg + "' '" + png +
                    "' '" + portrait + "'",
                err, dir.path + "/err"),
            0)
      << err;
  // The fixture's library reads the game's folder, so the new pack needs its own. Declared after
  // `dir`, it is destroyed before the folder is deleted.
  PackLibrary library((dir.path + "/").c_str());
  Pack* pack = library.GetPack("mine.yav");
  ASSERT_NE(pack, nullptr);
  EXPECT_EQ(CheckPuzzlePictures(library, *pack, "mine.yav"), 3);
  std::set<std::string> names;
  // A set, so a classic picture and its full-colour version under the same name count once.
  for (int i = 0; i < pack->EntryCount(); ++i) names.insert(pack->Entry(i).name);
  // The pictures, and the list's ready-made previews of them.
  EXPECT_EQ(names, (std::set<std::string>{"Harbour at dawn", "hole", "tower", "~previews"}));
}

TEST_F(Packs, PicturesCommandRefusesWhatItCannotReadAndWritesNothing) {
  TempDir dir;
  std::string text = dir.path + "/notes.txt", good = dir.path + "/good.png";
  std::ofstream(text) << "not a picture\n";
  std::vector<uint8_t> rgba(64 * 48 * 4, 200);
  ASSERT_TRUE(stbi_write_png(good.c_str(), 64, 48, 4, rgba.data(), 64 * 4));
  // The readable picture comes first in both runs, so the tool meets the bad file only after a
  // good one and must still leave no pack behind.
  for (const std::string& args : {"'" + good + "' '" + text + "'", "'" + good + "' '" + dir.path + "/missing.jpg'"}) {
    std::string err;
    EXPECT_EQ(RunCommand(std::string("'") + TESSARO_PACK_TOOL + "' pictures '" + dir.path + "/out.yav' " + args, err,
                  dir.path + "/err"),
              1);
    // The message picks the name to look for: if it mentions ".txt" it must contain notes.txt,
    // otherwise missing.jpg. One that names neither file fails.
    EXPECT_NE(err.find(".txt") == std::string::npos ? err.find("missing.jpg") : err.find("notes.txt"), std::string::npos)
        << err;
    EXPECT_NE(access((dir.path + "/out.yav").c_str(), F_OK), 0) << "a pack was written";
  }
}

TEST(Generator, WritesTheSameBytesEveryTime) {
  TempDir dir;
  std::string err;
  // Run on a single OpenMP thread, so the bytes must match the build's file whatever number of
  // threads that was made with.
  ASSERT_EQ(RunCommand(std::string("OMP_NUM_THREADS=1 '") + TESSARO_CONTENT_TOOL + "' pint '" + dir.path + "/pint'", err,
                dir.path + "/err"),
            0)
      << err;
  std::vector<uint8_t> fresh = ReadFile(dir.path + "/pint"), built = ReadFile(GameDir() + "pint");
  // Two unreadable files would compare equal as empty vectors; this rules that out.
  ASSERT_FALSE(fresh.empty());
  EXPECT_TRUE(fresh == built) << "pint differs from the one the build made";
}

}  // namespace
