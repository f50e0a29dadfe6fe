// The celebration in the whole game, headless, on the build's own data: a default picture solved
// by the automatic assembly plays its scene, and the menu button brings back the main menu with an
// empty table. Three moments of the scene are written as PNG files for a look.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "game_harness.h"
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

bool LoopPlaying(const char* name) {
  for (int i = 0; SoundSystem::Loaded(i); ++i)
    if (SoundSystem::Loaded(i)->name == name) return SoundSystem::IsPlaying(SoundSystem::Loaded(i));
  return false;
}

TEST(SceneGame, ASolvedDefaultPicturePlaysItsSceneUntilTheMenuButton) {
  GameHarness h;
  ASSERT_TRUE(h.Start(GameDataDir(), 1));
  PuzzleApp& app = h.app();
  h.Tick();
  h.ClickOn(app.res().k_new);
  h.ClickOn(app.res().n_open);
  ASSERT_TRUE(app.table().HasPuzzle());
  ASSERT_EQ(app.screen(), Screen::Play);
  // The scene lies beside the game, not in the folder the tests run in.
  ASSERT_TRUE(FileExists(GameDataDir() + app.table().PuzzleName() + ".scn")) << app.table().PuzzleName();
  ASSERT_FALSE(FileExists(std::string(app.table().PuzzleName()) + ".scn"));

  h.Key('A');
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
  EXPECT_TRUE(LoopPlaying("chimes"));
  EXPECT_FALSE(LoopPlaying("fanfare"));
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
  EXPECT_FALSE(LoopPlaying("chimes"));
}

}  // namespace
