// The scene player in the headless game: the tick rule, the show and hide of every kind at the
// picture area's offset, the drawing order, the sounds, the menu button, and the scene request.
#include <unistd.h>

#include "scene_fixture.h"

#include "pack/pack_library.h"
#include "res/masked_picture.h"
#include "ui/main_menu.h"

namespace scenetest {
namespace {

// Inside both pictures "red" (10..109) and "blue" (60..159), moved by the picture area's offset.
constexpr int kOverlapX = 40 + 80, kOverlapY = 28 + 80;

TEST_F(SceneTest, AGlassPictureWithTimes0And30ShowsFromTick0Through29) {
  Start();
  Play(Script({"arc0 tp 0", "gla0 red 2", "0 30", "fon0 back 1", "0"}));
  ASSERT_TRUE(Playing());
  for (int tick = 0; tick <= 31; ++tick) {
    game.Tick();
    const bool shown = tick < 30;
    EXPECT_EQ(Item(1).picture->IsLoaded(), shown) << "tick " << tick;
    EXPECT_EQ(Pixel(40 + 20, 28 + 20), shown ? kRed : kBack) << "tick " << tick;
  }
  EXPECT_EQ(Item(1).position, 2);
  EXPECT_EQ(Item(1).nextAction, SceneAction::None);
  EXPECT_EQ(Item(1).counter, 32);
}

TEST_F(SceneTest, TheFirstPictureOfTheFileIsDrawnOnTop) {
  Start();
  Play(Script({"arc0 tp 0", "gla0 red 1", "0", "gla0 blue 1", "0", "fon0 back 1", "0"}));
  game.Tick();
  EXPECT_EQ(Pixel(kOverlapX, kOverlapY), kRed);
  EXPECT_EQ(Pixel(40 + 150, 28 + 150), kBlue);
  EXPECT_EQ(Pixel(40 + 300, 28 + 300), kBack);

  Play(Script({"arc0 tp 0", "gla0 blue 1", "0", "gla0 red 1", "0", "fon0 back 1", "0"}));
  game.Tick();
  EXPECT_EQ(Pixel(kOverlapX, kOverlapY), kBlue);
}

TEST_F(SceneTest, TimesThatDoNotRiseAreNeverReached) {
  Start();
  Play(Script({"arc0 tp 0", "gla0 red 2", "5 3", "gla0 blue 0", "", "fon0 back 1", "0"}));
  for (int tick = 0; tick < 200; ++tick) {
    game.Tick();
    EXPECT_EQ(Item(2).picture->IsLoaded(), tick >= 5) << "tick " << tick;
  }
  // Without times an item never acts.
  EXPECT_FALSE(Item(1).picture->IsLoaded());
  EXPECT_EQ(Item(1).nextAction, SceneAction::None);
  EXPECT_EQ(Pixel(40 + 150, 28 + 150), kBack);
}

TEST_F(SceneTest, EveryKindShowsAtThePictureAreaAndStartsAfreshAfterAHide) {
  Start();
  Play(Script({"arc0 tp 0", "bitm mask 1", "0", "ani0 anim 1", "0", "gla0 red 5", "0 1 2 3 4", "fon0 back 1", "0"}));
  game.Tick();
  const Placement* back = Item(0).picture->GetPlacement();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->x + back->offsetX, 40);
  EXPECT_EQ(back->y + back->offsetY, 28);
  // The masked picture draws its base where its mask holds, moved by the drawing offset.
  auto& mask = static_cast<MaskedPicture&>(*Item(3).picture);
  EXPECT_EQ(mask.DrawOffsetX(), 40);
  EXPECT_EQ(mask.DrawOffsetY(), 28);
  EXPECT_EQ(Pixel(40 + 305, 28 + 320), kGreen);
  EXPECT_EQ(Pixel(40 + 330, 28 + 320), kBack);

  // The animation draws a frame a tick and stays on its last one, every frame moved.
  std::vector<uint16_t> seen;
  for (int tick = 1; tick < 6; ++tick) {
    const int frame = std::min(tick - 1, 2);
    seen.push_back(Pixel(40 + 200 + 10 * frame + 5, 28 + 205));
    game.Tick();
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{kFrame[0], kFrame[1], kFrame[2], kFrame[2], kFrame[2]}));
  EXPECT_EQ(static_cast<Animation&>(*Item(2).picture).CurrentFrame(), 2);

  // Hidden at 1 and 3, shown again at 2 and 4: each show starts from the pack's own place.
  const Placement* red = Item(1).picture->GetPlacement();
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->x + red->offsetX, 40 + 10);
  EXPECT_EQ(red->y + red->offsetY, 28 + 10);
}

TEST_F(SceneTest, ALoopPlaysUntilTheSceneEndsAndEverySoundIsReleased) {
  Start();
  Play(Script({"arc0 tp 0", "wavc loop 1", "2", "wave once 2", "0 3"}));
  game.Tick(3);
  ASSERT_NE(Sound("loop"), nullptr);
  ASSERT_NE(Sound("once"), nullptr);
  EXPECT_TRUE(app().sound().IsPlaying(Sound("once")));
  game.Tick();
  EXPECT_FALSE(app().sound().IsPlaying(Sound("once"))) << "hidden at tick 3";
  game.Tick(60);  // far past the loop's length
  EXPECT_TRUE(app().sound().IsPlaying(Sound("loop")));
  EXPECT_TRUE(Item(1).shown);

  int x = 0, y = 0;
  Knob(x, y);
  game.Click(x, y);
  EXPECT_EQ(Sound("loop"), nullptr);
  EXPECT_EQ(Sound("once"), nullptr);
  Pack* tp = app().packs().GetPack("tp");
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(tp->CachedCount(), 0);
}

TEST_F(SceneTest, AClickAnywhereOrEscapeEnterOrSpaceEndsTheScene) {
  Start();
  struct Case {
    const char* what;
    int x, y;        // a click there, unless a key is given
    Key key;         // None: the click
    bool ends;
  };
  int kx = 0, ky = 0;
  Knob(kx, ky);
  const Case cases[] = {{"a click on the menu button", kx, ky, Key::None, true},
                        {"a click on a picture of the scene", 40 + 20, 28 + 20, Key::None, true},
                        {"a click on the frame", 790, 300, Key::None, true},
                        {"Escape", 0, 0, Key::Escape, true},
                        {"Enter", 0, 0, Key::Return, true},
                        {"Space", 0, 0, Key::Space, true},
                        {"another key", 0, 0, Key::A, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewPuzzle();
    Play(Script({"arc0 tp 0", "gla0 red 1", "0", "fon0 back 1", "0"}));
    ASSERT_TRUE(Playing());
    EXPECT_FALSE(app().table().HasPuzzle());
    game.Tick();
    ScenePlayer* playing = scene();
    if (c.key == Key::None) {
      // A press is not yet a click; moving over the menu button lights it.
      game.Move(c.x, c.y);
      game.Down(c.x, c.y);
      EXPECT_EQ(scene(), playing);
      game.Up(c.x, c.y);
    } else {
      game.KeyDown(c.key);
      EXPECT_EQ(scene(), playing);
      game.KeyUp(c.key);
    }
    if (!c.ends) {
      game.Tick();
      EXPECT_EQ(scene(), playing);
      EXPECT_EQ(app().screen(), Screen::Scene);
      continue;
    }
    EXPECT_EQ(scene(), nullptr);
    EXPECT_EQ(app().screen(), Screen::MainMenu);
    EXPECT_TRUE(app().menusOpen());
    EXPECT_FALSE(app().table().HasPuzzle());
    EXPECT_EQ(game.backend().LastCursor(), Cursor::Arrow);
    game.Tick();
    EXPECT_EQ(app().screen(), Screen::MainMenu);
  }
}

TEST_F(SceneTest, AScriptWithoutCommandsReturnsToTheMainMenu) {
  struct Case {
    const char* what;
    std::string file;
    bool folder = false;  // a folder in place of the file: it cannot be read
  };
  const Case cases[] = {{"an empty file", ""},
                        {"a file of one byte", "\n"},
                        {"only unknown tags", "note x 1\r\n0\r\n"},
                        {"a file larger than any script", "gla0 red 1\r\n0\r\n" + std::string(scene_limits::kMaxFileBytes, ' ')},
                        {"a folder", "", true}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewPuzzle();
    ASSERT_TRUE(app().table().HasPuzzle());
    std::filesystem::remove_all(dir_ + "t.scn");
    if (c.folder) std::filesystem::create_directory(dir_ + "t.scn");
    else WriteFile(dir_ + "t.scn", c.file);
    ASSERT_TRUE(test_support::EditTable(app().table(), [](TableSnapshot& s) { std::snprintf(s.puzzleName, 16, "t"); }));
    PlaySceneRequest(app());
    EXPECT_FALSE(app().table().HasPuzzle());
    EXPECT_EQ(scene(), nullptr);
    EXPECT_EQ(app().screen(), Screen::MainMenu);
    EXPECT_TRUE(app().menusOpen());
  }
}

TEST_F(SceneTest, ARequestWithoutASceneFileChangesNothing) {
  Start();
  NewPuzzle();
  const int loose = app().table().LooseCount();
  PlaySceneRequest(app());
  game.Tick();
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_EQ(app().table().LooseCount(), loose);
  EXPECT_EQ(scene(), nullptr);
  EXPECT_STREQ(app().table().PuzzleName(), "pic");
}

// Only the game's folder holds its scenes: one of the same name where the game was started from is
// not played.
TEST_F(SceneTest, OnlyTheGameFolderIsLookedIn) {
  const std::string elsewhere = dir_ + "cwd/";
  std::filesystem::create_directory(elsewhere);
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(elsewhere);
  Start();
  WriteFile(elsewhere + "t.scn", Script({"arc0 tp 0", "gla0 blue 1", "0"}));
  Play(Script({"arc0 tp 0", "gla0 red 1", "0"}));
  ASSERT_TRUE(Playing());
  EXPECT_STREQ(Item(0).picture->EntryName(), "red");
  game.Stop();
  std::filesystem::current_path(previous);
}

TEST_F(SceneTest, ASecondRequestStartsTheSceneOver) {
  Start();
  Play(Script({"arc0 tp 0", "wavc loop 1", "0"}));
  game.Tick(5);
  PlaySceneRequest(app());
  ASSERT_TRUE(Playing());
  EXPECT_EQ(Item(0).counter, 0);
  EXPECT_EQ(app().sound().LoadedCount(), 0) << "the first scene released its loop";
  game.Tick();
  EXPECT_EQ(app().sound().LoadedCount(), 1);
}

}  // namespace
}  // namespace scenetest
