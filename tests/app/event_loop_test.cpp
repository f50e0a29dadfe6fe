// Start-up and the event loop, through the whole game on the headless backend: the order of
// start-up, focus loss and return, the keys that never reach a screen, closing.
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
  EXPECT_STREQ(ExeDirectory, "");
  EXPECT_TRUE(SetDataFolders(GameDataDir().c_str()));
  EXPECT_EQ(std::string(DataDirectory), GameDataDir());
}

TEST(StartUp, TakesThePixelLayoutFromThePresenter) {
  GameHarness game;
  game.backend().SetMasks(PixelMasks{0x7C00, 0x03E0, 0x001F});
  ASSERT_TRUE(game.Start());
  EXPECT_EQ(redShift, 1);
  EXPECT_EQ(greenShift, 6);
  EXPECT_EQ(blueShift, 11);
  EXPECT_EQ(MakeColour(255, 255, 0), 0x7FE0);
  game.Stop();
  SetPixelLayout(0xF800, 0x07E0, 0x001F);
}

TEST(FocusLoss, WithholdsEveryEventUntilTheDisplayIsBack) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  const WindowState& w = game.app().window();
  game.Move(100, 120);
  game.Tick();
  const int presents = game.backend().PresentCount();

  game.Focus(false);
  EXPECT_TRUE(w.displayLost);
  EXPECT_FALSE(game.backend().PresenterOpen());
  game.Move(300, 310);
  game.Tick(3);
  game.Key(Key::Escape);  // would close the game from the empty menu
  EXPECT_FALSE(game.Closed());
  EXPECT_EQ(w.pointerX, 100);
  EXPECT_EQ(w.pointerY, 120);
  EXPECT_EQ(game.backend().PresentCount(), presents);

  game.Focus(true);
  EXPECT_FALSE(w.displayLost);
  EXPECT_TRUE(game.backend().PresenterOpen());
  game.Move(200, 210);
  EXPECT_EQ(w.pointerX, 200);
  EXPECT_EQ(w.pointerY, 210);
  game.Tick();
  EXPECT_EQ(game.backend().PresentCount(), presents + 1);
}

TEST(FocusLoss, AFailedReturnKeepsTheGameFrozen) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  game.Focus(false);
  game.backend().SetDisplayAvailable(false);
  game.Focus(true);
  EXPECT_TRUE(game.app().window().displayLost);
  game.backend().SetDisplayAvailable(true);
  game.Focus(false);
  game.Focus(true);
  EXPECT_FALSE(game.app().window().displayLost);
}

// The focus events take their place among the input: what came before a loss is still seen.
TEST(FocusLoss, ArrivesInOrderWithTheInputAroundIt) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  const WindowState& w = game.app().window();
  game.backend().MouseMove(500, 500);
  game.backend().Focus(false);
  game.backend().MouseMove(600, 590);
  game.Pump();
  EXPECT_TRUE(w.displayLost);
  EXPECT_EQ(w.pointerX, 500);
  game.backend().MouseMove(300, 300);
  game.backend().Focus(true);
  game.backend().MouseMove(400, 410);
  game.Pump();
  EXPECT_FALSE(w.displayLost);
  EXPECT_EQ(w.pointerX, 400);
  EXPECT_EQ(w.pointerY, 410);
}

TEST(EventLoop, SystemKeysNeverReachAScreen) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  // Alt+F4 and F10 belong to the window system; Escape would close the empty menu.
  game.KeyDown(Key::Alt);
  game.Key(Key::F4);
  game.Key(Key::Escape);
  game.KeyUp(Key::Alt);
  game.Key(Key::F10);
  EXPECT_FALSE(game.Closed());
  EXPECT_EQ(game.app().screen(), Screen::MainMenu);
  game.Key(Key::Escape);
  EXPECT_TRUE(game.Closed());
}

TEST(EventLoop, CloseButtonWithAnEmptyTableEndsTheGame) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  game.backend().Close();
  game.Pump();
  EXPECT_TRUE(game.Closed());
  EXPECT_FALSE(game.backend().HasMainWindow());
}

// A screen that ends the game does so once its event is handled: what still waited is dropped.
TEST(EventLoop, AClosingScreenEndsTheGameAfterItsEvent) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  game.backend().KeyDown(Key::Escape);
  game.backend().KeyUp(Key::Escape);  // the empty menu closes the game here
  game.backend().MouseMove(10, 10);
  game.Tick();
  EXPECT_TRUE(game.Closed());
  EXPECT_FALSE(game.backend().HasMainWindow());
  EXPECT_FALSE(game.backend().EventPending());
  EXPECT_EQ(game.backend().PresentCount(), 0);
  EXPECT_EQ(game.app().window().pointerX, 0);
}

TEST(EventLoop, PlaySceneWithoutASceneFileChangesNothing) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  const Screen before = game.app().screen();
  PlaySceneRequest(game.app());
  EXPECT_EQ(game.app().screen(), before);
  EXPECT_TRUE(game.app().menusOpen());
}
}  // namespace
