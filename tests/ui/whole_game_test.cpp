// A whole game from the start on the build's own data: the menu, a new puzzle of 240 pieces cut
// with the options, back to the menu with the puzzle kept, the information and help screens.
#include <gtest/gtest.h>

#include "app/puzzle_app.h"
#include "game_harness.h"
#include "scratch_game_folder.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/animation.h"
#include "ui/main_menu.h"
#include "ui/picture_list.h"

namespace {
class WholeGame : public ::testing::Test {
 protected:
  void TearDown() override { game.Stop(); }
  PuzzleApp& app() { return game.app(); }
  int PiecesOnTheTable() {
    int pieces = 0;
    for (int i = 0; i < app().table().LooseCount(); ++i) pieces += app().table().Loose(i)->groupSize;
    for (int i = 0; i < app().table().Tray().Count(); ++i) pieces += app().table().Tray().Group(i)->groupSize;
    return pieces;
  }
  ScratchGameFolder folder;  // leaving the options writes the kept options there
  GameHarness game;
};

TEST_F(WholeGame, NewPuzzleWithOptionsThenMenuInformationAndHelp) {
  ASSERT_TRUE(game.Start(folder.Dir()));
  game.Tick();
  ASSERT_EQ(app().screen(), Screen::MainMenu);
  ResourceSet& r = app().res();

  game.ClickOn(r.k_new);
  ASSERT_EQ(app().screen(), Screen::NewPuzzle);
  ASSERT_GE(app().pictures().count, 2) << "the build's picture packs";
  game.Move(290, 202 + 14 + 7);
  game.Down(290, 202 + 14 + 7);
  game.Up(290, 202 + 14 + 7);
  game.Tick();
  ASSERT_EQ(app().pictures().selIndex, 1);
  const std::string picked = app().pictures().sel->Name();

  game.ClickOn(r.n_opt);
  ASSERT_EQ(app().screen(), Screen::Options);
  // The classic table, by a click on its label; its piece button then steps the cut.
  game.Move(570, 198);
  game.Down(570, 198);
  game.Up(570, 198);
  ASSERT_EQ(app().settings().tableKind, TableKind::Classic);
  game.ClickOn(r.opt_pazl, GameHarness::Aim::Middle, false);
  EXPECT_STREQ(app().settings().cutName, "20x12");
  game.ClickOn(r.opt_exit);
  ASSERT_EQ(app().screen(), Screen::NewPuzzle);
  EXPECT_EQ(app().pictures().selIndex, 1);

  game.ClickOn(r.n_open);
  ASSERT_EQ(app().screen(), Screen::Play);
  ASSERT_TRUE(app().table().HasPuzzle());
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_EQ(app().table().PuzzleName(), picked);
  EXPECT_EQ(PiecesOnTheTable(), 240);

  game.ClickOn(r.knopka);
  ASSERT_EQ(app().screen(), Screen::MainMenu);
  EXPECT_TRUE(app().table().HasPuzzle());
  EXPECT_EQ(PiecesOnTheTable(), 240);

  game.ClickOn(r.k_info);
  ASSERT_EQ(app().screen(), Screen::Information);
  game.Key(Key::Escape);
  EXPECT_EQ(app().screen(), Screen::Play);

  game.ClickOn(r.knopka);
  game.ClickOn(r.k_help);
  ASSERT_EQ(app().screen(), Screen::Help);
  ASSERT_GT(app().help().lineCount, 0) << "the build's readme.txt";
  game.ClickOn(r.h_down);
  EXPECT_EQ(app().help().top, app().help().lineCount > 30 ? 30 : 0);
  game.ClickOn(r.h_exit);
  EXPECT_EQ(app().screen(), Screen::Play);
  EXPECT_TRUE(app().table().HasPuzzle());
}
}  // namespace
