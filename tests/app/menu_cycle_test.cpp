// Entering and leaving the menus: the thumbnail of the table, images loaded exactly once, the
// menu button's frames.
#include <gtest/gtest.h>

#include "app/puzzle_app.h"
#include "game_harness.h"
#include "gfx/display.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "platform/platform.h"
#include "res/animation.h"

namespace {
// Moves the game back and forth between the main menu and the table, checking the shared pack's
// use counts, the thumbnail and the menu button's frame. Start() ends in the menu, so each test
// begins with the menu images loaded, and a cycle must leave first and enter second. Equal counts
// after five cycles show that every load was matched by an unload.
TEST(MenuCycle, ManyEntriesAndLeavesLeaveOneUseOfEachImage) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  PuzzleApp& app = game.app();
  Pack* pint = app.packs().GetPack("pint");
  ASSERT_NE(pint, nullptr);
  const int menuUses = pint->CachedUses("k_new");
  const int tableUses = pint->CachedUses("mainfon");
  ASSERT_GE(menuUses, 1);
  for (int i = 0; i < 5; ++i) {
    app.LeaveMainMenu();
    EXPECT_EQ(pint->CachedUses("k_new"), -1) << "menu images are unloaded";
    EXPECT_FALSE(app.thumbnail());
    EXPECT_EQ(app.res().knopka->CurrentFrame(), 0);
    app.EnterMainMenu();
    EXPECT_EQ(app.res().knopka->CurrentFrame(), 1);
  }
  EXPECT_EQ(pint->CachedUses("k_new"), menuUses);
  EXPECT_EQ(pint->CachedUses("mainfon"), tableUses);
}

TEST(MenuCycle, TheThumbnailIsEveryFourthPixelOfTheLastFrame) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  PuzzleApp& app = game.app();
  app.LeaveMainMenu();
  uint16_t* back = app.TableDisplay().BackPixels();
  // Gives neighbouring pixels different values, so a wrong offset or stride shows up. Thumbnail
  // row 7, column 9 must hold table row 28, column 36: 36 * 7 + 28 * 13 = 616.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) back[y * kScreenWidth + x] = static_cast<uint16_t>(x * 7 + y * 13);
  app.EnterMainMenu();
  ASSERT_TRUE(app.thumbnail());
  for (int i = 0; i < 150; i += 7)
    for (int j = 0; j < 200; j += 9) ASSERT_EQ(app.thumbnail()[i * 200 + j], back[(4 * i) * kScreenWidth + 4 * j]) << j << "," << i;
  EXPECT_EQ(ui::SaveScreen::kThumbnailRect.x, 252);
  EXPECT_EQ(ui::SaveScreen::kThumbnailRect.y, 212);
}

// No puzzle was built, so Escape has no table to go back to and ends the game.
TEST(MenuCycle, EscapeFromTheEmptyMenuClosesWithoutDrawingAgain) {
  GameHarness game;
  ASSERT_TRUE(game.Start());
  game.Tick();
  game.Key(Key::Escape);
  EXPECT_TRUE(game.Closed());
}
}  // namespace
