// The main menu and the exit confirmation, played through the messages a player causes.
#include <filesystem>

#include "menu_fixture.h"
#include "res/animation.h"
#include "ui/main_menu.h"
#include "ui/picture_list.h"

namespace {
using menutest::MenuTest;

// Plays the main menu and the exit confirmation by pointer and keys, and checks the screen
// reached, the buttons' frames and whether the game closed. What decides most outcomes is whether
// a puzzle lies on the table: with one, leaving a menu returns to play; without one, it returns to
// the main menu or ends the game. Tests that need a puzzle go through the new-puzzle dialog first
// and come back by the menu button.
class MainMenuTest : public MenuTest {
 protected:
  // A puzzle on the table through the new-puzzle dialog, then back in the menu by the menu button.
  void PuzzleThenMenu() {
    WritePictures("a.yav", 1);
    Start();
    OpenNewPuzzle();
    // No row is pressed first: the dialog opens with the head selected, and with one picture that
    // is the one wanted.
    StartSelectedPuzzle();
    game.Tick();
    game.ClickOn(app().res().knopka);
    ASSERT_EQ(app().screen(), Screen::MainMenu);
    ASSERT_TRUE(app().table().HasPuzzle());
  }
};

TEST_F(MainMenuTest, WithAnEmptyTableSaveAndInformationAreDeadAndEscapeCloses) {
  Start();
  ResourceSet& r = app().res();
  for (Animation* b : {r.k_save, r.k_info}) {
    MoveOnto(b);
    EXPECT_EQ(b->CurrentFrame(), 0) << b->EntryName() << " must not highlight";
    game.ClickOn(b);
    EXPECT_EQ(app().screen(), Screen::MainMenu) << b->EntryName() << " must do nothing";
  }
  // The counterpart to the dead buttons: a live one does go to frame 1 under the pointer, so frame
  // 0 above means something.
  MoveOnto(r.k_new);
  EXPECT_EQ(r.k_new->CurrentFrame(), 1);
  // The fixture's method Key does not get in the way of the enum here, since a name before :: is
  // looked up among types and namespaces only.
  Key(Key::Escape);
  EXPECT_TRUE(game.Closed()) << "Escape over an empty table ends the game without asking";
}

TEST_F(MainMenuTest, AClickActsOnTheButtonUnderTheRelease) {
  // Gives the help something to show, so that a line count of 0 below proves it was not opened.
  WriteFile("readme.txt", "line\n");
  Start();
  ResourceSet& r = app().res();
  int hx, hy, nx, ny;
  ASSERT_TRUE(Middle(r.k_help, hx, hy));
  ASSERT_TRUE(Middle(r.k_new, nx, ny));
  game.Move(hx, hy);
  game.Down(hx, hy);
  EXPECT_EQ(app().screen(), Screen::MainMenu) << "nothing happens on the press";
  // The release carries its own position, with no move sent in between.
  game.Up(nx, ny);
  EXPECT_EQ(app().screen(), Screen::NewPuzzle);
  EXPECT_EQ(app().help().lineCount, 0) << "the help button under the press did not act";
}

TEST_F(MainMenuTest, WithAPuzzleEscapeAndBackReturnToPlayAndQuitClosesWithoutSaving) {
  PuzzleThenMenu();
  ResourceSet& r = app().res();
  MoveOnto(r.k_info);
  EXPECT_EQ(r.k_info->CurrentFrame(), 1);

  Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_FALSE(app().menusOpen());
  EXPECT_TRUE(app().table().HasPuzzle());

  // Escape went back to play, so the menu has to be opened again before its exit button can be
  // clicked.
  game.ClickOn(r.knopka);
  game.ClickOn(r.k_exit);
  ASSERT_EQ(app().screen(), Screen::Exit);
  game.ClickOn(r.exitcancel);
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_FALSE(game.Closed());

  game.ClickOn(r.knopka);
  game.ClickOn(r.k_exit);
  game.ClickOn(r.exitno);
  EXPECT_TRUE(game.Closed());
  // Looks through the scratch folder for saved files, as leaving by exitno must write none.
  for (const auto& f : std::filesystem::directory_iterator(dir_)) {
    const std::string ext = f.path().extension().string();
    EXPECT_TRUE(ext != ".prv" && ext != ".prp") << "quitting saved " << f.path();
  }
}

TEST_F(MainMenuTest, ExitConfirmationOverAnEmptyTableHasNoSaveAndGoesBackToTheMenu) {
  Start();
  ResourceSet& r = app().res();
  game.ClickOn(r.k_exit);
  ASSERT_EQ(app().screen(), Screen::Exit);
  MoveOnto(r.exityes);
  EXPECT_EQ(r.exityes->CurrentFrame(), 0);
  game.ClickOn(r.exityes);
  EXPECT_EQ(app().screen(), Screen::Exit) << "no puzzle to save";
  game.ClickOn(r.exitcancel);
  EXPECT_EQ(app().screen(), Screen::MainMenu);
  EXPECT_TRUE(app().menusOpen());
  // The second way back: Escape must lead to the same screen as exitcancel.
  game.ClickOn(r.k_exit);
  Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::MainMenu);
  EXPECT_FALSE(game.Closed());
}

TEST_F(MainMenuTest, TheCloseButtonInsideADialogAsksAndDropsTheDialogsList) {
  PuzzleThenMenu();
  OpenNewPuzzle();
  ASSERT_EQ(app().pictures().count, 1);
  game.backend().Close();
  game.Pump();
  EXPECT_EQ(app().screen(), Screen::Exit);
  // The dialog is left here neither by its cancel button nor by starting a puzzle, and must still
  // give up its entries.
  EXPECT_EQ(app().pictures().count, 0);
  EXPECT_EQ(app().pictures().head, nullptr);
  Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_TRUE(app().table().HasPuzzle());
}
}  // namespace

namespace {
TEST_F(MainMenuTest, SaveAndInformationLookDimmedOnlyWhileTheTableIsEmpty) {
  PuzzleThenMenu();
  ResourceSet& r = app().res();
  // Parks the pointer in the corner so that no highlighted button gets into either look.
  game.Move(0, 0);
  game.Tick();
  struct Look {
    std::vector<uint16_t> save, info, open;
  };
  // A button's own pixels: where it is transparent the table under the menu shows, and that
  // changes with the puzzle on it.
  auto look = [&] {
    auto region = [&](Animation* b) {
      const Placement* p = b->GetPlacement();
      const int x = p->x + p->offsetX, y = p->y + p->offsetY;
      std::vector<uint16_t> all = Region(x, y, x + p->width, y + p->height), own;
      for (int r = 0; r < p->height; ++r)
        for (int c = 0; c < p->width; ++c)
          if (b->HitTest(x + c, y + r)) own.push_back(all[static_cast<size_t>(r) * p->width + c]);
      return own;
    };
    return Look{region(r.k_save), region(r.k_info), region(r.k_open)};
  };
  const Look withGame = look();
  // Discards the puzzle directly, with the menu still open, so the two looks differ by the empty
  // table alone.
  app().table().DiscardPuzzle();
  game.Tick();
  const Look empty = look();
  EXPECT_NE(empty.save, withGame.save);
  EXPECT_NE(empty.info, withGame.info);
  EXPECT_EQ(empty.open, withGame.open) << "the other buttons look as ever";
}
}  // namespace
