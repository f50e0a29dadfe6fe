// The menu tests' fixture: a scratch game folder with the build's "pint", picture packs made in
// the test, an optional help text, and the game running headless on it; buttons are pressed at
// the middle of their own art, so the tests follow the art wherever it is laid out.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/puzzle_app.h"
#include "game_harness.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_writer.h"
#include "packlib/picture_entry.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "res/glass_picture.h"
#include "res/picture.h"

namespace menutest {
// A picture entry of `width` x `height` filled with one colour (index 2), or with the pattern
// index = (x + 3y) mod 251 + 2 when `pattern` is set.
inline std::vector<uint8_t> PictureBytes(uint16_t colour565, int width = 752, int height = 564, bool pattern = false,
                                         const char* tag = "fons") {
  std::array<uint16_t, 256> palette{};
  for (int i = 1; i < 256; ++i) palette[i] = static_cast<uint16_t>(0x0841 + i * 97);
  palette[2] = colour565;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 2);
  if (pattern)
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) pixels[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>((x + 3 * y) % 251 + 2);
  const uint32_t t = ReadLe32(reinterpret_cast<const uint8_t*>(tag));
  return MakePictureEntry(t, Placement{0, 0, 0, 0, width, height}, palette, pixels);
}

// Display colour of picture number i of a pack made by WritePictures (5-6-5, never 0).
inline uint16_t PictureColour(int i) { return static_cast<uint16_t>(0x1000 + i * 0x0421); }

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-menus-XXXXXX").string();
    std::vector<char> buf(pattern.begin(), pattern.end());
    buf.push_back('\0');
    ASSERT_NE(mkdtemp(buf.data()), nullptr);
    dir_ = std::string(buf.data()) + "/";
    std::error_code ec;
    std::filesystem::copy_file(GameDataDir() + "pint", dir_ + "pint", ec);
    ASSERT_FALSE(ec) << "the build's game data (pint) is needed: " << ec.message();
  }

  void TearDown() override {
    game.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // A pack of `count` pictures named prefix00, prefix01, ... with the colours PictureColour(first + i).
  void WritePictures(const std::string& file, int count, const std::string& prefix = "pic", int first = 0) {
    PackWriter w;
    w.SetMethod(StreamMethod::Lzss);
    for (int i = 0; i < count; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "%s%02d", prefix.c_str(), i);
      ASSERT_TRUE(w.AddEntry(name, MakeTag("fons"), PictureBytes(PictureColour(first + i))));
    }
    ASSERT_TRUE(w.Write(dir_ + file)) << w.Error();
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(dir_ + name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Starts the game on the scratch folder and draws the first frame.
  void Start() {
    ASSERT_TRUE(game.Start(dir_, 1));
    game.Tick();
  }

  PuzzleApp& app() { return game.app(); }

  // The middle of an image's art as it lies now.
  static bool Middle(Picture* p, int& x, int& y) { return GameHarness::PointOn(p, GameHarness::Aim::Middle, x, y); }

  void MoveOnto(Picture* p) {
    int x = 0, y = 0;
    ASSERT_TRUE(Middle(p, x, y)) << "image not loaded";
    game.Move(x, y);
  }

  // Only the press (lists and toggles act on it).
  void PressOn(Picture* p) {
    int x = 0, y = 0;
    ASSERT_TRUE(Middle(p, x, y)) << "image not loaded";
    game.Move(x, y);
    game.Down(x, y);
  }

  void Key(::Key k) {
    game.Key(k);
    game.Tick();
  }

  uint16_t Pixel(int x, int y) const {
    const uint16_t* f = game.Frame();
    return f ? f[y * kScreenWidth + x] : 0;
  }

  // The frame's pixels in a rectangle, for comparing two frames.
  std::vector<uint16_t> Region(int x0, int y0, int x1, int y1) const {
    std::vector<uint16_t> v;
    const uint16_t* f = game.Frame();
    if (!f) return v;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) v.push_back(f[y * kScreenWidth + x]);
    return v;
  }

  // The main menu's "k_new", then the dialog's first frame.
  void OpenNewPuzzle() {
    game.ClickOn(app().res().k_new);
    ASSERT_EQ(app().screen(), Screen::NewPuzzle);
  }

  // Starts a puzzle of the selected picture through the dialog.
  void StartSelectedPuzzle() {
    game.ClickOn(app().res().n_open);
    ASSERT_TRUE(app().table().HasPuzzle());
    ASSERT_EQ(app().screen(), Screen::Play);
  }

  GameHarness game;
  std::string dir_;
};

}  // namespace menutest
