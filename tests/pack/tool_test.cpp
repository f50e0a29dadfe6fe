// tessaro-pack as makers and scripts use it: build from a manifest, list, extract, and the
// stream commands, with the error paths that must not leave files behind.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstring>

#include "pack/pack.h"
#include "pack/pack_digests.h"
#include "pack/unpack.h"
#include "pack_fixtures.h"

using namespace packtest;

namespace {
// The path goes into a shell command unquoted, so TESSARO_GAME_DIR must be a path the shell takes
// as one word.
const std::string kTool = std::string(TESSARO_GAME_DIR) + "/tessaro-pack";

// Runs the tool through the shell, so quotes inside args group words as they would for a user.
// Standard error is merged into the output because the tests look for error messages there. A tool
// that cannot be started or dies by a signal gives -1, so a crash can't pass for an expected exit
// code of 1 or 2.
int RunTool(const std::string& args, std::string* output = nullptr) {
  std::string command = kTool + " " + args + " 2>&1";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) text.append(buf, n);
  // The pipe is read to its end first; closing it earlier could stop a tool that is still writing
  // and change its status.
  int status = pclose(p);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 3 x 2 palette PNG: index 0 fully transparent red, 1 black, 2 white, 3 a green that only the
// 5-6-5 layout keeps.
void WritePalettePng(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, 3, 2, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Green 4 is 4 >> 2 = 1 in six bits but 4 >> 3 = 0 in five, which makes index 3 the case between
  // the two layouts.
  png_color colours[4] = {{255, 0, 0}, {0, 0, 0}, {255, 255, 255}, {0, 4, 0}};
  png_set_PLTE(png, info, colours, 4);
  // Only index 0 gets an alpha value; PNG treats palette entries beyond the tRNS list as opaque.
  png_byte alpha[1] = {0};
  png_set_tRNS(png, info, alpha, 1, nullptr);
  png_write_info(png, info);
  png_byte rows[2][3] = {{0, 1, 2}, {2, 1, 0}};
  for (auto& row : rows) png_write_row(png, row);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

TEST(PackTool, BuildListAndExtract) {
  TempDir dir;
  WritePalettePng(dir / "art.png");
  WriteFile(dir / "notes.txt", Bytes(std::string(5000, 'n')));
  WriteFile(dir / "pack.txt", Bytes("# art\n"
                                    "\n"
                                    "picture k_new tag=gla0 file=art.png x=5 y=-6 ox=316 oy=180\n"
                                    "raw \"my notes\" tag=txt0 file=\"notes.txt\"\n"));
  // File names in the manifest are relative to the manifest's own directory, so the tool finds
  // art.png wherever the test runs.
  ASSERT_EQ(RunTool("build " + dir.path() + "pack.txt " + dir.path() + "out.pack"), 0);

  Pack pack;
  ASSERT_TRUE(pack.Open((dir / "out.pack").c_str(), 0));
  ASSERT_EQ(pack.EntryCount(), 3);
  // Last, the digests the game checks its own pack against: a pint made so starts the game.
  EXPECT_STREQ(pack.Entry(2).name, pack_digests::kEntryName);
  const char* const required[] = {"k_new", "my notes"};
  std::string bad;
  EXPECT_EQ(pack_digests::Check(ReadFile(dir / "out.pack"), pack, required, bad), pack_digests::Result::Whole) << bad;
  uint32_t tag = 0, size = 0;
  const uint8_t* d = pack.GetEntry("k_new", tag, &size);
  ASSERT_NE(d, nullptr);
  // 32 bytes of header, 512 of palette (256 colours of two bytes) and one byte for each of the 3 x
  // 2 pixels.
  ASSERT_EQ(size, 544u + 6u);
  EXPECT_EQ(tag, MakeTag("gla0"));
  EXPECT_EQ(std::memcmp(d, "gla0", 4), 0);
  int32_t place[6];
  // Six 32-bit values fill bytes 8 to 31, right up to the palette. Width and height come from the
  // PNG, the other four from the manifest.
  std::memcpy(place, d + 8, sizeof place);
  EXPECT_EQ(std::vector<int32_t>(place, place + 6), (std::vector<int32_t>{5, -6, 316, 180, 3, 2}));
  uint16_t palette[5];
  std::memcpy(palette, d + 32, sizeof palette);
  EXPECT_EQ(palette[0], 0x0000);  // transparent
  EXPECT_EQ(palette[1], 0x0841);  // opaque black stays non-zero
  EXPECT_EQ(palette[2], 0xFFFF);
  EXPECT_EQ(palette[3], 0x0841);  // would be 0 in 5-5-5
  EXPECT_EQ(palette[4], 0x0000);  // beyond the PNG's palette
  EXPECT_EQ(std::vector<uint8_t>(d + 544, d + 550), (std::vector<uint8_t>{0, 1, 2, 2, 1, 0}));

  std::string listing;
  ASSERT_EQ(RunTool("list " + dir.path() + "out.pack --json", &listing), 0);
  EXPECT_NE(listing.find("\"name\": \"k_new\", \"tag\": \"gla0\", \"unpacked\": 550"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\"offsetX\": 316"), std::string::npos) << listing;
  EXPECT_NE(listing.find("\"name\": \"my notes\""), std::string::npos) << listing;
  ASSERT_EQ(RunTool("list " + dir.path() + "out.pack", &listing), 0);
  EXPECT_NE(listing.find("x=5 y=-6 ox=316 oy=180 w=3 h=2"), std::string::npos) << listing;

  // The quotes keep the name with a space one argument.
  ASSERT_EQ(RunTool("extract " + dir.path() + "out.pack \"my notes\" " + dir.path() + "notes.out"), 0);
  EXPECT_EQ(ReadFile(dir / "notes.out"), Bytes(std::string(5000, 'n')));
  EXPECT_NE(RunTool("extract " + dir.path() + "out.pack missing " + dir.path() + "x.out"), 0);
}

TEST(PackTool, ManifestErrorsNameTheLineAndWriteNothing) {
  TempDir dir;
  WriteFile(dir / "notes.txt", Bytes("n"));
  const std::pair<std::string, std::string> cases[] = {
      {"raw a tag=txt0 file=notes.txt\nsprite b tag=gla0\n", ":2: unknown kind sprite"},
      {"raw a tag=txt file=notes.txt\n", ":1: tag=txt is not 4 characters"},
      {"raw a tag=txt0 file=notes.txt colour=red\n", ":1: unknown key colour="},
      {"raw a tag=txt0 file=missing.txt\n", ":1: cannot read"},
      {"raw ../a tag=txt0 file=notes.txt\n", ":1: bad entry name"},
      {"picture p tag=fon0 file=notes.txt\n", ":1: " + dir.path() + "notes.txt is not a readable PNG"},
  };
  for (const auto& [manifest, message] : cases) {
    WriteFile(dir / "m.txt", Bytes(manifest));
    std::string output;
    // The cases share one directory, so a pack left by any of them would also fail the checks of
    // those after it.
    EXPECT_EQ(RunTool("build " + dir.path() + "m.txt " + dir.path() + "out.pack", &output), 1) << manifest;
    EXPECT_NE(output.find(message), std::string::npos) << output;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.pack"));
    EXPECT_FALSE(std::filesystem::exists(dir / "out.pack.part"));
  }
}

TEST(PackTool, StreamCommandsRoundTrip) {
  TempDir dir;
  std::vector<uint8_t> data = MixedData(50000, 3);
  WriteFile(dir / "in", data);
  for (const char* method : {"1", "2", "3", "lzss", "huffman", "smallest", "0"}) {
    // s and out are reused for each method. The assertions stop the test at a failed command,
    // before an earlier method's files could be compared as if they were new.
    ASSERT_EQ(RunTool(std::string("pack-stream --method ") + method + " " + dir.path() + "in " + dir.path() + "s"), 0);
    ASSERT_EQ(RunTool("unpack-stream " + dir.path() + "s " + dir.path() + "out"), 0);
    EXPECT_EQ(ReadFile(dir / "out"), data) << method;
  }
  // Data that begin with a method byte cannot be a stored copy of themselves.
  WriteFile(dir / "in", {2, 0, 0, 0, 0, 9});
  // Stored as it is, this input would read back as an LZSS stream (method 2) with an output size
  // of 0, losing the 9.
  EXPECT_EQ(RunTool("pack-stream --method 0 " + dir.path() + "in " + dir.path() + "s"), 1);
  // A damaged stream is refused.
  WriteFile(dir / "bad", {2, 50, 0, 0});
  std::string output;
  // The header needs a method byte and four size bytes, and this file ends after three of the size
  // bytes.
  EXPECT_EQ(RunTool("unpack-stream " + dir.path() + "bad " + dir.path() + "out", &output), 1);
  EXPECT_NE(output.find("cut short"), std::string::npos) << output;
}

TEST(PackTool, UnknownCommandShowsTheCommands) {
  std::string output;
  // Exit code 2 tells wrong usage from a command that failed, which gives 1.
  EXPECT_EQ(RunTool("shuffle", &output), 2);
  for (const char* name : {"list", "extract", "unpack-stream", "pack-stream", "build"})
    EXPECT_NE(output.find(std::string("tessaro-pack ") + name), std::string::npos) << name;
}
}  // namespace
