// Start-up and the event loop, through the whole game on the headless backend: the order of
// start-up, focus loss and return, the keys that never reach a screen, closing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "app/scene_request.h"
#include "game_harness.h"
#include "gfx/display.h"
#include "gfx/notice.h"
#include "gfx/pixel_layout.h"
#include "platform/files.h"
#include "res/animation.h"
#include "save/saved_puzzle.h"
#include "scratch_game_folder.h"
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

// Folders deeper than the 259 bytes a path once had to fit in: the packs, the pictures, a save and
// a screenshot all work there, and the screenshot's notice still names the file.
TEST(StartUp, FoldersOfLongPathsWorkWhole) {
  ScratchGameFolder scratch;
  const std::string data = scratch.Dir() + "game/" + std::string(120, 'd') + "/" + std::string(120, 'e') + "/" +
                           std::string(120, 'f') + "/";
  std::string writable = scratch.Dir() + "mine/";
  for (int i = 10; i < 40; ++i) writable += "folder_" + std::to_string(i) + "/";
  std::filesystem::create_directories(data);
  std::filesystem::create_directories(writable);
  ASSERT_GT(data.size(), 400u);
  ASSERT_GT(writable.size(), 300u);
  for (const auto& e : std::filesystem::directory_iterator(scratch.path))
    if (e.is_symlink()) std::filesystem::create_symlink(std::filesystem::read_symlink(e.path()), data + e.path().filename().string());
  GameHarness game;
  ASSERT_TRUE(game.Start(data, 3, writable));
  PuzzleApp& app = game.app();
  EXPECT_EQ(app.folders().game, data);
  EXPECT_EQ(app.folders().data, writable);
  ASSERT_TRUE(app.res().knopka && app.res().knopka->IsLoaded()) << "the game's pack opens from the deep folder";
  app.LeaveMainMenu();
  ASSERT_TRUE(app.table().BuildPuzzle("8x6", "pint", "Quilt", "tessaro.yav"));
  app.GoTo(Screen::Play);
  game.Tick();
  ASSERT_TRUE(SavePuzzle(app.table(), app.thumbnail(), writable).ok);
  EXPECT_TRUE(std::filesystem::exists(writable + "Quilt.prp"));
  game.Key(Key::F12);
  EXPECT_TRUE(std::filesystem::is_regular_file(writable + "Screenshots/00.tga"));
  ASSERT_NE(app.display().Notices().Current(), nullptr);
  const std::string notice = app.display().Notices().Current();
  EXPECT_EQ(notice.rfind("Screenshot saved: ", 0), 0u) << notice;
  // Too long to show whole: the first folders give way to "...", the nearest ones and the name stay.
  EXPECT_EQ(notice.rfind("Screenshot saved: .../", 0), 0u) << notice;
  EXPECT_NE(notice.find("/folder_38/folder_39/Screenshots/00.tga"), std::string::npos) << notice;
  EXPECT_TRUE(app.TableDisplay().Notices().Fits(notice, app.TableDisplay().Fonts())) << notice;
  EXPECT_FALSE(app.TableDisplay().Notices().Fits(notice.substr(0, 22) + "folder_10" + notice.substr(21), app.TableDisplay().Fonts())) << "no more folders fit";
}

// A screenshot's notice names the file by its whole path when that fits.
TEST(Screenshot, TheNoticeGivesTheWholePath) {
  ScratchGameFolder scratch;
  GameHarness game;
  ASSERT_TRUE(game.Start(scratch.Dir(), 3));
  PuzzleApp& app = game.app();
  app.LeaveMainMenu();
  ASSERT_TRUE(app.table().BuildPuzzle("8x6", "pint", "Quilt", "tessaro.yav"));
  app.GoTo(Screen::Play);
  game.Tick();
  game.Key(Key::F12);
  ASSERT_NE(app.display().Notices().Current(), nullptr);
  EXPECT_EQ(std::string(app.display().Notices().Current()), "Screenshot saved: " + AbsolutePath(scratch.Dir() + "Screenshots") + "/00.tga");
}

TEST(StartUp, TakesThePixelLayoutFromThePresenter) {
  GameHarness game;
  game.backend().SetMasks(PixelMasks{0x7C00, 0x03E0, 0x001F});
  ASSERT_TRUE(game.Start());
  EXPECT_EQ(game.app().display().Layout().redShift, 1);
  EXPECT_EQ(game.app().display().Layout().greenShift, 6);
  EXPECT_EQ(game.app().display().Layout().blueShift, 11);
  EXPECT_EQ(MakeColour(game.app().display().Layout(), 255, 255, 0), 0x7FE0);
  game.Stop();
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
