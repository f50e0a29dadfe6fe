// The celebration in the whole game, headless, on the build's own data: a default picture solved
// by the automatic assembly plays its scene, and the menu button brings back the main menu with an
// empty table; a picture without a scene plays the default celebration. Moments of the scenes are
// written as PNG files for a look.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "game_harness.h"
#include "scratch_game_folder.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "puzzle/piece_tray.h"
#include "res/animation.h"
#include "res/picture.h"
#include "scene/scene_player.h"
#include "sound/sound_system.h"
#include "ui/main_menu.h"

namespace {

const SceneItem* Find(const ScenePlayer& scene, const char* name) {
  for (const auto& item : scene.Items()) {
    const char* n = item->picture ? item->picture->EntryName() : item->sound->name;
    if (std::string(n) == name) return item.get();
  }
  return nullptr;
}

bool LoopPlaying(PuzzleApp& app, const char* name) {
  const SoundSystem& sound = app.sound();
  for (int i = 0; sound.Loaded(i); ++i)
    if (sound.Loaded(i)->name == name) return sound.IsPlaying(sound.Loaded(i));
  return false;
}

TEST(SceneGame, ASolvedDefaultPicturePlaysItsSceneUntilTheMenuButton) {
  GameHarness h;
  ASSERT_TRUE(h.Start(GameDataDir(), 1));
  PuzzleApp& app = h.app();
  h.Tick();
  h.ClickOn(app.res().k_new);
  app.settings().tableKind = TableKind::Classic;  // these puzzles are the classic table's
  h.ClickOn(app.res().n_open);
  ASSERT_TRUE(app.table().HasPuzzle());
  ASSERT_EQ(app.screen(), Screen::Play);
  // The scene lies beside the game, not in the folder the tests run in.
  ASSERT_TRUE(FileExists(GameDataDir() + app.table().PuzzleName() + ".scn")) << app.table().PuzzleName();
  ASSERT_FALSE(FileExists(std::string(app.table().PuzzleName()) + ".scn"));

  h.Key(Key::A);
  int ticks = 0;
  while (app.screen() != Screen::Scene && ticks < 20000) {
    h.Tick();
    ++ticks;
  }
  ASSERT_EQ(app.screen(), Screen::Scene) << "no scene after " << ticks << " ticks";
  ASSERT_NE(app.currentScene(), nullptr);
  EXPECT_FALSE(app.table().HasPuzzle());
  const ScenePlayer& scene = *app.currentScene();
  for (const auto& item : scene.Items())
    EXPECT_STREQ(item->picture ? item->picture->PackName() : item->sound->packName, "fest");

  const std::string shots = std::string(TESSARO_GAME_DIR) + "/../test-shots/";
  std::filesystem::create_directories(shots);
  struct Moment {
    int tick;
    const char* file;
  };
  // Fireworks under the banner and the star; the second round; the scene standing still.
  const Moment moments[] = {{30, "scene_1_fireworks.png"}, {100, "scene_2_second_round.png"}, {240, "scene_3_still.png"}};
  int at = 0;
  std::vector<uint16_t> last;
  for (const Moment& m : moments) {
    h.Tick(m.tick - at);
    at = m.tick;
    EXPECT_TRUE(h.Shot(shots + m.file)) << m.file;
    ASSERT_NE(h.Frame(), nullptr);
    std::vector<uint16_t> frame(h.Frame(), h.Frame() + kScreenWidth * kScreenHeight);
    EXPECT_NE(frame, last) << m.file;
    last = frame;
  }
  // Every burst has come and gone; the banner, the star and the sky stay; the chimes go on.
  for (const char* name : {"banner", "star", "sky"}) {
    const SceneItem* item = Find(scene, name);
    ASSERT_NE(item, nullptr) << name;
    EXPECT_TRUE(item->shown && item->picture->IsLoaded()) << name;
  }
  for (const auto& item : scene.Items()) {
    if (item->kind == SceneKind::Anim) {
      EXPECT_FALSE(item->shown);
    }
  }
  EXPECT_TRUE(LoopPlaying(app, "chimes"));
  EXPECT_FALSE(LoopPlaying(app, "fanfare"));
  // Drawn over the sky: the golden star in the middle of the picture, the red banner above it.
  const auto red = [&](int x, int y) { return h.Frame()[y * kScreenWidth + x] >> 11; };
  const auto blue = [&](int x, int y) { return h.Frame()[y * kScreenWidth + x] & 31; };
  EXPECT_GT(red(40 + 376, 28 + 330), blue(40 + 376, 28 + 330) + 8);
  EXPECT_GT(red(40 + 300, 28 + 88), blue(40 + 300, 28 + 88) + 8);

  h.ClickOn(app.res().knopka);
  EXPECT_EQ(app.currentScene(), nullptr);
  EXPECT_EQ(app.screen(), Screen::MainMenu);
  EXPECT_TRUE(app.menusOpen());
  EXPECT_FALSE(app.table().HasPuzzle());
  EXPECT_EQ(app.table().LooseCount(), 0);
  EXPECT_EQ(app.table().Tray().Count(), 0);
  EXPECT_FALSE(LoopPlaying(app, "chimes"));
}

// Solves the puzzle on the table by the automatic assembly; false when no scene came.
bool SolveByAssembly(GameHarness& h, Screen until) {
  h.Key(Key::A);
  for (int ticks = 0; ticks < 20000 && h.app().screen() != until; ++ticks) h.Tick();
  return h.app().screen() == until;
}

// A picture without a scene of its own (a player's photo, a pack of the player's) gets the default
// celebration: the built-in night, banner, fireworks and music, the finished picture at half size
// in a gilded frame, and the time taken on a plaque under it. Without the scene pack the solved
// puzzle stays on the table, as before.
TEST(SceneGame, APictureWithoutASceneGetsTheDefaultCelebration) {
  ScratchGameFolder folder;
  for (const auto& e : std::filesystem::directory_iterator(folder.path))
    if (e.path().extension() == ".scn") std::filesystem::remove(e.path());
  {
    GameHarness h;
    ASSERT_TRUE(h.Start(folder.Dir(), 1));
    PuzzleApp& app = h.app();
    h.Tick();
    std::snprintf(app.settings().cutName, sizeof app.settings().cutName, "8x6");  // a quick assembly
    h.ClickOn(app.res().k_new);
    app.settings().tableKind = TableKind::Classic;  // these puzzles are the classic table's
    h.ClickOn(app.res().n_open);
    ASSERT_TRUE(app.table().HasPuzzle());
    const std::string name = app.table().PuzzleName(), pack = app.table().PuzzlePack();
    ASSERT_TRUE(SolveByAssembly(h, Screen::Scene));
    const ScenePlayer& scene = *app.currentScene();
    EXPECT_EQ(Find(scene, "star"), nullptr) << "the picture stands where the star would";
    const SceneItem* picture = Find(scene, name.c_str());
    ASSERT_NE(picture, nullptr);
    EXPECT_STREQ(picture->picture->PackName(), pack.c_str());
    h.Tick(240);  // every burst has come and gone
    const std::string shots = std::string(TESSARO_GAME_DIR) + "/../test-shots/";
    std::filesystem::create_directories(shots);
    EXPECT_TRUE(h.Shot(shots + "scene_default.png"));
    for (const char* shown : {"banner", "frame", "plaque", "sky"}) {
      const SceneItem* item = Find(scene, shown);
      ASSERT_NE(item, nullptr) << shown;
      EXPECT_TRUE(item->shown && item->picture->IsLoaded()) << shown;
    }
    EXPECT_TRUE(LoopPlaying(app, "chimes"));

    // The window holds every second pixel of every second row of the picture.
    Picture whole(&app.packs(), name.c_str(), pack.c_str());
    whole.Load();
    ASSERT_TRUE(whole.IsLoaded());
    ASSERT_EQ(whole.Width(), 752);
    const uint16_t* frame = h.Frame();
    int differing = 0;
    for (int y = 0; y < 282; ++y)
      for (int x = 0; x < 376; ++x)
        differing += frame[(28 + 124 + y) * kScreenWidth + 40 + 188 + x] !=
                     whole.GetPalette()[whole.GetPixels()[2 * y * 752 + 2 * x]];
    EXPECT_EQ(differing, 0);
    // The time in the banner's gold on the plaque's red, below the frame.
    int gold = 0;
    for (int y = 28 + 428 + 8; y < 28 + 428 + 32; ++y)
      for (int x = 40 + 188 + 40; x < 40 + 188 + 336; ++x) {
        const uint16_t c = frame[y * kScreenWidth + x];
        gold += (c >> 11) > 24 && ((c >> 5) & 63) > 40 && (c & 31) < 24;
      }
    EXPECT_GT(gold, 30) << "the time taken is written on the plaque";

    h.ClickOn(app.res().knopka);
    EXPECT_EQ(app.screen(), Screen::MainMenu);
    EXPECT_FALSE(LoopPlaying(app, "chimes"));
  }
  std::filesystem::remove(folder.path / "fest");
  GameHarness h;
  ASSERT_TRUE(h.Start(folder.Dir(), 1));
  h.Tick();
  std::snprintf(h.app().settings().cutName, sizeof h.app().settings().cutName, "8x6");
  h.ClickOn(h.app().res().k_new);
  h.app().settings().tableKind = TableKind::Classic;  // these puzzles are the classic table's
  h.ClickOn(h.app().res().n_open);
  EXPECT_FALSE(SolveByAssembly(h, Screen::Scene));
  EXPECT_EQ(h.app().screen(), Screen::Play);
  EXPECT_TRUE(h.app().table().HasPuzzle());
}

}  // namespace
