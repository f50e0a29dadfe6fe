// Start-up and the window procedure, through the whole game on the headless backend: the order of
// start-up, focus loss and return, the messages that never reach a screen, closing.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "game_harness.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "res/animation.h"
#include "ui/main_menu.h"

namespace {
// Runs the whole game on the headless backend and checks what start-up, focus changes and window
// messages leave behind in the app, the backend and the global variables. Each test builds its own
// harness, sets up any display condition before Start(), then sends input and reads the results.
// The folder paths, pixel layout, mouse position and DisplayLost are globals, so they are not
// confined to one harness.
TEST(StartUp, EndsInTheMainMenuWithTheMenuButtonHighlighted) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  EXPECT_EQ(game.app().screen(), Screen::MainMenu);
  EXPECT_TRUE(game.app().menusOpen());
  EXPECT_FALSE(game.app().table().HasPuzzle());
  EXPECT_EQ(game.app().levelBadge(), nullptr);  // no puzzle, no level
  EXPECT_EQ(game.backend().LastCursor(), Cursor::Arrow);
  EXPECT_EQ(game.backend().Title(), "Tessaro");
  ASSERT_TRUE(game.app().res().knopka && game.app().res().knopka->IsLoaded()) << "the data folder has no pint";
  EXPECT_EQ(game.app().res().knopka->CurrentFrame(), 1);
  game.Tick();
  EXPECT_EQ(game.backend().PresentCount(), 1) << "one frame per tick";
}

TEST(StartUp, WithoutADisplayShowsTheFailureAndReportsIt) {
  GameHarness game;
  game.backend().SetDisplayAvailable(false);
  EXPECT_FALSE(game.Start());
  ASSERT_EQ(game.backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(game.backend().MessageBoxes()[0].text, "DirectDraw Init FAILED");
  EXPECT_EQ(game.backend().MessageBoxes()[0].caption, "Tessaro");
  EXPECT_FALSE(game.backend().HasMainWindow());
}

TEST(StartUp, AFolderPathTooLongToHoldIsRefusedNotCut) {
  GameHarness game;
  const std::string deep = GameDataDir() + std::string(300, 'x') + "/";
  EXPECT_FALSE(game.Start(deep));
  EXPECT_FALSE(game.backend().HasMainWindow());
  // The refused path must leave the global empty, not hold its first part; a path that fits is
  // still accepted afterwards.
  EXPECT_STREQ(ExeDirectory, "");
  EXPECT_TRUE(SetDataFolders(GameDataDir().c_str()));
  EXPECT_EQ(std::string(DataDirectory), GameDataDir());
}

TEST(StartUp, TakesThePixelLayoutFromThePresenter) {
  GameHarness game;
  game.backend().SetMasks(PixelMasks{0x7C00, 0x03E0, 0x001F});
  ASSERT_TRUE(game.Start());
  // Each shift counts the places from bit 15 down to the top bit of the mask: 0x7C00 starts at bit
  // 14, giving 1, 0x03E0 at bit 9, giving 6, and 0x001F at bit 4, giving 11. Full red and green
  // together make 0x7C00 | 0x03E0 = 0x7FE0.
  EXPECT_EQ(redShift, 1);
  EXPECT_EQ(greenShift, 6);
  EXPECT_EQ(blueShift, 11);
  EXPECT_EQ(MakeColour(255, 255, 0), 0x7FE0);
  game.Stop();
  // The layout outlives the game, so 5-6-5 is put back for the tests that run later in this
  // process.
  SetPixelLayout(0xF800, 0x07E0, 0x001F);
}

TEST(FocusLoss, WithholdsEveryMessageUntilTheDisplayIsBack) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  game.Move(100, 120);
  game.Tick();
  const int presents = game.backend().PresentCount();

  game.backend().Focus(false);
  EXPECT_TRUE(DisplayLost);
  EXPECT_FALSE(game.backend().PresenterOpen());
  game.Move(300, 310);
  game.Tick(3);
  game.Key(key::Escape);  // would close the game from the empty menu
  EXPECT_FALSE(game.Closed());
  // Still the position from before the loss: the move to 300, 310 never reached the game.
  EXPECT_EQ(MouseX, 100);
  EXPECT_EQ(MouseY, 120);
  EXPECT_EQ(game.backend().PresentCount(), presents);

  game.backend().Focus(true);
  EXPECT_FALSE(DisplayLost);
  EXPECT_TRUE(game.backend().PresenterOpen());
  game.Move(200, 210);
  EXPECT_EQ(MouseX, 200);
  game.Tick();
  EXPECT_EQ(game.backend().PresentCount(), presents + 1);
}

TEST(FocusLoss, AFailedReturnKeepsTheGameFrozen) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  game.backend().Focus(false);
  game.backend().SetDisplayAvailable(false);
  game.backend().Focus(true);
  EXPECT_TRUE(DisplayLost);
  game.backend().SetDisplayAvailable(true);
  // After the failed return, recovery is tried through another loss and return of focus, this time
  // with the display available.
  game.backend().Focus(false);
  game.backend().Focus(true);
  EXPECT_FALSE(DisplayLost);
}

TEST(WindowProcedure, SystemKeysNeverReachAScreen) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  // Alt+F4 and F10 arrive as system keys; Escape would close the empty menu.
  game.KeyDown(key::Alt);
  // F1 + 3 is F4, as the function keys' codes follow one another.
  game.Key(key::F1 + 3);
  game.Key(key::Escape);
  game.KeyUp(key::Alt);
  game.Key(key::F10);
  EXPECT_FALSE(game.Closed());
  EXPECT_EQ(game.app().screen(), Screen::MainMenu);
  // The same key without Alt does close the game, which shows that the earlier Escape was held
  // back and not merely without effect.
  game.Key(key::Escape);
  EXPECT_TRUE(game.Closed());
}

TEST(WindowProcedure, CloseButtonWithAnEmptyTableEndsTheGame) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  game.backend().Close();
  game.Pump();
  EXPECT_TRUE(game.Closed());
  EXPECT_FALSE(game.backend().HasMainWindow());
}

TEST(WindowProcedure, PlaySceneWithoutASceneFileChangesNothing) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  const Screen before = game.app().screen();
  // The message is posted with no scene prepared by the test, so handling it must leave both the
  // screen and the open menus alone.
  game.backend().PostMessage(WM_PLAYSCENE, 0, 0);
  game.Pump();
  EXPECT_EQ(game.app().screen(), before);
  EXPECT_TRUE(game.app().menusOpen());
}
}  // namespace
