// The scene tests' fixture: a scratch game folder with the build's "pint" and a small pack "tp"
// of one-colour pictures, an animation, a masked picture and two sounds, the game running headless
// on it, and scene scripts written beside it and played through the scene request.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "game_harness.h"
#include "table_edit.h"
#include "pack/bytes.h"
#include "pack/pack.h"
#include "pack/pack_writer.h"
#include "packlib/picture_entry.h"
#include "platform/platform.h"
#include "res/animation.h"
#include "scene/scene_player.h"
#include "sound/sound_system.h"

namespace scenetest {
using Bytes = std::vector<uint8_t>;

// Stored 5-6-5 colours; the headless display shows them unchanged.
constexpr uint16_t kBack = 0x2104;
constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kFrame[3] = {0xFFE0, 0x07FF, 0xF81F};

// A picture entry of one colour (index 1) at (offsetX, offsetY) of the picture area.
inline Bytes Solid(const char* tag, int offsetX, int offsetY, int width, int height, uint16_t colour) {
  std::array<uint16_t, 256> palette{};
  palette[1] = colour;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 1);
  uint32_t t = 0;
  std::memcpy(&t, tag, 4);
  return MakePictureEntry(t, Placement{0, 0, offsetX, offsetY, width, height}, palette, pixels);
}

constexpr int kSoundFrames = 22050;  // one second: fifteen ticks

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "tessaro-scene-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern + "/";
    std::error_code ec;
    std::filesystem::copy_file(GameDataDir() + "pint", dir_ + "pint", ec);
    ASSERT_FALSE(ec) << "the build's game data (pint) is needed: " << ec.message();
    WriteTestPack();
  }

  void TearDown() override {
    game.Stop();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  void WriteTestPack() {
    PackWriter w;
    ASSERT_TRUE(w.AddEntry("back", MakeTag("fon0"), Solid("fon0", 0, 0, 752, 564, kBack)));
    ASSERT_TRUE(w.AddEntry("red", MakeTag("gla0"), Solid("gla0", 10, 10, 100, 100, kRed)));
    ASSERT_TRUE(w.AddEntry("blue", MakeTag("gla0"), Solid("gla0", 60, 60, 100, 100, kBlue)));
    // Three frames of 20 x 20, each further right and in its own colour.
    Bytes descriptor(8, 0);
    Append32(descriptor, 3);
    for (int i = 0; i < 3; ++i) {
      BlockRef b = w.AddBlock(Solid("gla0", 200 + 10 * i, 200, 20, 20, kFrame[i]));
      Append32(descriptor, b.offset);
      Append32(descriptor, b.unpackedSize);
      Append32(descriptor, b.storedSize);
    }
    ASSERT_TRUE(w.AddEntry("anim", MakeTag("ani0"), descriptor));
    // A 40 x 40 region at (300, 300) whose left half belongs to it, over a green base picture.
    ASSERT_TRUE(w.AddEntry("mbase", MakeTag("fon0"), Solid("fon0", 0, 0, 752, 564, kGreen)));
    Bytes mask(8, 0);
    for (int32_t v : {0, 0, 300, 300, 40, 40}) Append32(mask, static_cast<uint32_t>(v));
    Append32(mask, 8);
    char base[16] = "mbase";
    mask.insert(mask.end(), base, base + 16);
    for (int y = 0; y < 40; ++y) {
      Bytes row(8, 0xFF);
      for (int x = 0; x < 20; ++x) row[static_cast<size_t>(x / 8)] &= static_cast<uint8_t>(~(0x80 >> (x % 8)));
      mask.insert(mask.end(), row.begin(), row.end());
    }
    ASSERT_TRUE(w.AddEntry("mask", MakeTag("bitm"), mask));
    for (const char* name : {"loop", "once"}) {
      Bytes samples;
      for (int i = 0; i < kSoundFrames; ++i) Append16(samples, static_cast<uint16_t>(1000 + i % 500));
      BlockRef b = w.AddBlock(samples);
      Bytes entry;
      for (uint32_t v : {1u, 1u}) Append16(entry, v);                 // PCM, mono
      Append32(entry, 22050);
      Append32(entry, 44100);
      Append16(entry, 2);
      Append16(entry, 16);
      Append16(entry, 0);
      Append32(entry, b.offset);
      Append32(entry, b.unpackedSize);
      Append32(entry, b.storedSize);
      ASSERT_TRUE(w.AddEntry(name, MakeTag("wave"), entry));
    }
    // A puzzle picture, for the requests made while a puzzle lies on the table.
    ASSERT_TRUE(w.AddEntry("pic", MakeTag("fons"), Solid("fons", 0, 0, 752, 564, kBlue)));
    ASSERT_TRUE(w.Write(dir_ + "tp")) << w.Error();
  }

  void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Lines joined with carriage return and line feed, the file ending with one.
  static std::string Script(std::initializer_list<const char*> lines) {
    std::string s;
    for (const char* l : lines) s += std::string(l) + "\r\n";
    return s;
  }

  void Start() {
    ASSERT_TRUE(game.Start(dir_, 1));
    game.Tick();
  }

  // The scene request for the puzzle "t", whose script lies beside the game.
  void Play(const std::string& script) {
    WriteFile(dir_ + "t.scn", script);
    ASSERT_TRUE(test_support::EditTable(app().table(), [](TableSnapshot& s) { std::snprintf(s.puzzleName, 16, "t"); }));
    PlaySceneRequest(app());
  }

  // A puzzle on the table, as the new-puzzle dialog leaves it.
  void NewPuzzle() {
    PuzzleApp& a = app();
    ASSERT_TRUE(a.table().BuildPuzzle("8x6", "pint", "pic", "tp"));
    if (a.menusOpen()) a.LeaveMainMenu();
    a.GoTo(Screen::Play);
    game.Tick();
  }

  PuzzleApp& app() { return game.app(); }
  ScenePlayer* scene() { return app().currentScene(); }
  bool Playing() { return app().screen() == Screen::Scene && scene(); }

  // The item made from the command `fromEnd` places before the file's end (0 = the last).
  SceneItem& Item(size_t fromEnd) { return *scene()->Items().at(fromEnd); }

  uint16_t Pixel(int x, int y) const {
    const uint16_t* f = game.Frame();
    return f ? f[y * kScreenWidth + x] : 0;
  }

  const SoundEntry* Sound(const char* name) {
    const SoundSystem& sound = app().sound();
    for (int i = 0; sound.Loaded(i); ++i)
      if (sound.Loaded(i)->name == name) return sound.Loaded(i);
    return nullptr;
  }

  // The middle of the menu button.
  void Knob(int& x, int& y) {
    const Placement* at = app().res().knopka ? app().res().knopka->GetPlacement() : nullptr;
    ASSERT_NE(at, nullptr);
    x = at->x + at->offsetX + at->width / 2;
    y = at->y + at->offsetY + at->height / 2;
  }

  std::string dir_;
  GameHarness game;
};

}  // namespace scenetest
