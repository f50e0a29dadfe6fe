// The open and save dialogs in the running game: a puzzle half done is saved, the game restarts,
// the puzzle is opened as it was and the automatic assembly finishes it; a damaged save opens as
// an empty table; saving from the exit confirmation ends the game once saved.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/globals.h"
#include "app/puzzle_app.h"
#include "game_harness.h"
#include "gfx/notice.h"
#include "platform/files.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "game_steps.h"
#include "puzzle_fixture.h"
#include "save/block_file.h"
#include "res/animation.h"
#include "res/puzzle_picture.h"
#include "ui/main_menu.h"
#include "ui/open_dialog.h"
#include "ui/save_dialog.h"
#include "ui/saved_list.h"

using namespace savetest;

namespace {
TEST(OpenSaveGame, AHalfDonePuzzleComesBackAfterARestartAndCanBeFinished) {
  GameFolder folder;
  std::string saved;
  std::string name;
  {
    GameHarness game;
    ASSERT_TRUE(game.Start(folder.Path(), 5));
    PuzzleApp& app = game.app();
    game.Tick();
    StartPuzzle(game);
    name = app.table().PuzzleName();

    // The active group fetches three neighbours.
    for (int i = 0; i < 3; ++i) FetchHint(game);
    // A tray group is taken out, fetches one, and is turned by the right button.
    int x = 0, y = 0;
    ASSERT_GT(app.table().Tray().Count(), 0);
    ASSERT_TRUE(PointOnGroup(app, app.table().Tray().Group(0), x, y));
    game.Move(x, y);
    game.Down(x, y);
    game.Up(x, y);
    FetchHint(game);
    ASSERT_TRUE(PointOnGroup(app, app.table().Loose(0), x, y));
    game.Move(x, y);
    game.RDown(x, y);
    game.RUp(x, y);
    // A turn hint sets it upright again; one more group is taken and left turned.
    game.Key(Key::R);
    ASSERT_TRUE(PointOnGroup(app, app.table().Tray().Group(0), x, y));
    game.Move(x, y);
    game.Down(x, y);
    game.Up(x, y);
    game.RDown(x, y);
    game.RUp(x, y);
    game.Tick();

    // The tray is moved by its body and made narrower by its right edge.
    const Placement& rect = app.table().Tray().Rect();
    const Placement start = rect;
    bool dragged = false;
    for (int py = start.y + 5; py < start.y + start.height - 5 && !dragged; py += 3)
      for (int px = start.x + 5; px < start.x + start.width - 5 && !dragged; px += 3) {
        if (HitsAnyGroup(app, px, py)) continue;
        game.Move(px, py);
        game.Down(px, py);
        game.Move(px + 30, py + 20);
        game.Up(px + 30, py + 20);
        dragged = true;
      }
    ASSERT_TRUE(dragged);
    EXPECT_EQ(rect.x, start.x + 30);
    EXPECT_EQ(rect.y, start.y + 20);
    const int edge = rect.x + rect.width;  // x1 + 1
    bool resized = false;
    for (int py = rect.y + 5; py < rect.y + rect.height - 5 && !resized; ++py) {
      if (HitsAnyGroup(app, edge, py) || edge - 80 < 0) continue;
      game.Move(edge, py);
      game.Down(edge, py);
      game.Move(edge - 80, py);
      game.Up(edge - 80, py);
      resized = true;
    }
    ASSERT_TRUE(resized);
    EXPECT_EQ(rect.width, start.width - 80);
    game.Tick();

    EXPECT_EQ(app.table().Settings().fetchHintsUsed, 4);
    EXPECT_EQ(app.table().Settings().turnHintsUsed, 1);
    int largest = 0, turned = 0;
    for (int i = 0; i < app.table().LooseCount(); ++i) {
      largest = std::max(largest, Pieces(app.table().Loose(i)));
      turned += app.table().Loose(i)->shape->turn != 0;
    }
    EXPECT_GE(largest, 4);
    EXPECT_GE(turned, 1);

    SaveThroughTheMenu(game);
    saved = Dump(app);
    EXPECT_TRUE(FileExists(folder / (name + ".prv")));
    EXPECT_TRUE(FileExists(folder / (name + ".prp")));
  }

  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 9));
  PuzzleApp& app = game.app();
  game.Tick();
  game.ClickOn(app.res().k_open, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Open);
  ASSERT_EQ(app.saved().count, 1);
  EXPECT_EQ(app.saved().selIndex, 0);
  EXPECT_STREQ(app.saved().sel->name, name.c_str());
  game.Tick();
  game.ClickOn(app.res().l_load, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Play);
  EXPECT_TRUE(app.table().HasPuzzle());
  EXPECT_EQ(app.saved().head, nullptr);
  EXPECT_EQ(Dump(app), saved);

  EXPECT_FALSE(app.table().Solved());

  // The automatic assembly finishes it: the game reports the picture complete.
  game.Tick();
  game.Key(Key::A);
  for (int i = 0; i < 20000 && !app.table().Solved(); ++i) game.Tick();
  EXPECT_TRUE(app.table().Solved());
  // With a scene for the picture the finished puzzle gives way to it; without, it stays whole.
  if (app.screen() == Screen::Play) {
    EXPECT_EQ(app.table().Tray().Count(), 0);
    ASSERT_EQ(app.table().LooseCount(), 1);
    EXPECT_EQ(Pieces(app.table().Loose(0)), app.table().GridW() * app.table().GridH());
  }
}

TEST(OpenSaveGame, APuzzleOf240PiecesSavesAndOpensExactly) {
  GameFolder folder;
  std::string saved;
  {
    GameHarness game;
    ASSERT_TRUE(game.Start(folder.Path(), 11));
    PuzzleApp& app = game.app();
    game.Tick();
    StartPuzzle(game, "20x12");
    ASSERT_EQ(app.table().Tray().Count(), 239);
    for (int i = 0; i < 5; ++i) FetchHint(game);
    // A few groups taken out of the tray, so that both lists hold some.
    for (int i = 0; i < 4; ++i) {
      int x = 0, y = 0;
      ASSERT_TRUE(PointOnGroup(app, app.table().Tray().Group(0), x, y));
      game.Move(x, y);
      game.Down(x, y);
      game.Move(150 + 100 * i, 560);
      game.Up(150 + 100 * i, 560);
    }
    game.Tick();
    EXPECT_GE(app.table().LooseCount(), 2);
    SaveThroughTheMenu(game);
    saved = Dump(app);
  }
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 4));
  PuzzleApp& app = game.app();
  game.Tick();
  OpenThroughTheMenu(game);
  ASSERT_EQ(app.screen(), Screen::Play);
  EXPECT_EQ(app.table().GridW() * app.table().GridH(), 240);
  EXPECT_STREQ(app.table().Settings().cutName, "20x12");
  EXPECT_EQ(Dump(app), saved);
}

// A save that cannot be opened leaves the puzzle on the table as it was and says why; the files
// stay on disk.
TEST(OpenSaveGame, ADamagedSaveLeavesTheTableAsItWasAndSaysWhy) {
  GameFolder folder;
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 3));
  PuzzleApp& app = game.app();
  game.Tick();
  StartPuzzle(game);
  const std::string name = app.table().PuzzleName();
  SaveThroughTheMenu(game);
  FetchHint(game);
  const std::string onTable = Dump(app);
  const std::string prp = folder / (name + ".prp");
  std::vector<uint8_t> bytes = ReadBytes(prp);
  bytes.resize(bytes.size() / 2);
  std::filesystem::remove(prp);
  WriteBytes(prp, bytes);

  OpenThroughTheMenu(game);
  EXPECT_EQ(app.screen(), Screen::Open);
  ASSERT_NE(app.display().Notices().Current(), nullptr);
  EXPECT_EQ(std::string(app.display().Notices().Current()), "Cannot open " + name + ": the file is damaged");
  EXPECT_TRUE(app.table().HasPuzzle());
  EXPECT_EQ(Dump(app), onTable);
  EXPECT_EQ(ReadBytes(prp), bytes);
  EXPECT_TRUE(FileExists(folder / (name + ".prv")));
  game.Key(Key::Escape);  // out of the dialog, back to the same puzzle
  EXPECT_EQ(app.screen(), Screen::Play);
  EXPECT_EQ(Dump(app), onTable);
}

// Opening the save of the puzzle on the table while it holds moves not yet saved would throw them
// away: the game asks first. Back keeps the table, Save keeps it under another name and leaves
// the first save as it was, Discard opens the save; with nothing unsaved it opens at once.
TEST(OpenSaveGame, OpeningTheSameSaveOverUnsavedMovesAsksFirst) {
  GameFolder folder;
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 4));
  PuzzleApp& app = game.app();
  game.Tick();
  StartPuzzle(game);
  SaveThroughTheMenu(game);
  const std::string name = app.table().PuzzleName();
  const std::string saved = Dump(app);
  FetchHint(game);
  FetchHint(game);
  const std::string moved = Dump(app);
  ASSERT_NE(moved, saved);

  OpenThroughTheMenu(game);
  ASSERT_EQ(app.screen(), Screen::Replace);
  game.Tick();
  EXPECT_EQ(Dump(app), moved) << "nothing changes before the player answers";
  game.ClickOn(app.res().r_cancel, GameHarness::Aim::Opaque);
  EXPECT_EQ(app.screen(), Screen::Open) << "Back returns to the list";
  EXPECT_EQ(Dump(app), moved);

  game.ClickOn(app.res().l_load, GameHarness::Aim::Opaque);
  ASSERT_EQ(app.screen(), Screen::Replace);
  game.ClickOn(app.res().r_save, GameHarness::Aim::Opaque);
  ASSERT_EQ(app.screen(), Screen::Save);
  game.ClickOn(app.res().s_save, GameHarness::Aim::Opaque);
  EXPECT_EQ(app.screen(), Screen::Play);
  EXPECT_EQ(Dump(app), moved);
  EXPECT_TRUE(FileExists(folder / (name + " 2.prp"))) << "kept under another name";
  // Everything on the table is saved now: the first save, as it was, opens without a question.
  OpenThroughTheMenu(game);
  ASSERT_EQ(app.screen(), Screen::Play);
  EXPECT_EQ(Dump(app), saved);

  FetchHint(game);
  ASSERT_NE(Dump(app), saved);
  OpenThroughTheMenu(game);
  ASSERT_EQ(app.screen(), Screen::Replace);
  game.ClickOn(app.res().r_discard, GameHarness::Aim::Opaque);
  EXPECT_EQ(app.screen(), Screen::Play);
  EXPECT_EQ(Dump(app), saved) << "Discard opens the save";
}

// Save from the exit question ends the game once the puzzle is saved; a save that fails (here a
// folder where the save's file must go) says why and leaves the player at the table.
TEST(OpenSaveGame, SavingFromTheExitConfirmationEndsTheGameOnceSaved) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "the save fails" : "the save succeeds");
    GameFolder folder;
    GameHarness game;
    ASSERT_TRUE(game.Start(folder.Path(), 6));
    PuzzleApp& app = game.app();
    game.Tick();
    StartPuzzle(game);
    const std::string prp = folder / (std::string(app.table().PuzzleName()) + ".prp");
    if (fails) std::filesystem::create_directory(prp);
    game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
    game.Tick();
    game.ClickOn(app.res().k_exit, GameHarness::Aim::Opaque, true, false);
    ASSERT_EQ(app.screen(), Screen::Exit);
    game.Tick();
    game.ClickOn(app.res().exityes, GameHarness::Aim::Opaque, true, false);
    ASSERT_EQ(app.screen(), Screen::Save);
    game.Tick();
    game.ClickOn(app.res().s_save, GameHarness::Aim::Opaque, true, false);
    game.Tick(3);
    EXPECT_EQ(game.Closed(), !fails);
    if (fails) {
      EXPECT_EQ(app.screen(), Screen::Play);
      EXPECT_TRUE(app.table().HasPuzzle());
      ASSERT_NE(app.display().Notices().Current(), nullptr);
      EXPECT_EQ(std::string(app.display().Notices().Current()).rfind("Not saved: ", 0), 0u) << app.display().Notices().Current();
      // Saved later through the menu's Save, play goes on: only the exit question ends the game.
      std::filesystem::remove(prp);
      SaveThroughTheMenu(game);
      game.Tick(3);
      EXPECT_FALSE(game.Closed());
      EXPECT_EQ(app.screen(), Screen::Play);
    }
    EXPECT_TRUE(std::filesystem::is_regular_file(prp));
  }
}

TEST(OpenSaveGame, CancellingTheSaveDialogWritesNothing) {
  GameFolder folder;
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 6));
  PuzzleApp& app = game.app();
  game.Tick();
  StartPuzzle(game);
  game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
  game.Tick();
  game.ClickOn(app.res().k_save, GameHarness::Aim::Opaque, true, false);
  game.Tick();
  game.ClickOn(app.res().s_cancel, GameHarness::Aim::Opaque, true, false);
  EXPECT_EQ(app.screen(), Screen::Play);
  EXPECT_TRUE(FindFiles(folder.Path(), ".prp").empty());
  EXPECT_TRUE(FindFiles(folder.Path(), ".prv").empty());
}

TEST(OpenSaveGame, AnEmptyListSendsLoadBackToTheMenu) {
  GameFolder folder;
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 2));
  PuzzleApp& app = game.app();
  game.Tick();
  game.ClickOn(app.res().k_open, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Open);
  EXPECT_EQ(app.saved().count, 0);
  // Clicks in the list and on the scroll bar do nothing on an empty list.
  game.Click(250, 230);
  game.Click(380, 300);
  game.Tick();
  EXPECT_EQ(app.saved().sel, nullptr);
  game.ClickOn(app.res().l_load, GameHarness::Aim::Opaque, true, false);
  EXPECT_EQ(app.screen(), Screen::MainMenu);
  EXPECT_FALSE(app.table().HasPuzzle());
}
TEST(OpenSaveGame, TheDriverReportsTheSavedList) {
  GameFolder folder;
  // Two previews; a quote in a name must come out escaped.
  for (const char* name : {"b.prv", "a\"q.prv"}) {
    BlockFile f(folder / name, BlockFile::Mode::Write);
    for (int32_t v : {252, 212, 0, 0, 200, 150}) f.WriteInt32(v);
    std::vector<uint8_t> pixels(60000, 0x42);
    f.Write(pixels.data(), pixels.size());
  }
  int x = 0, y = 0;
  {
    GameHarness game;
    ASSERT_TRUE(game.Start(folder.Path(), 1));
    ASSERT_TRUE(GameHarness::PointOn(game.app().res().k_open, GameHarness::Aim::Opaque, x, y));
  }
  const std::string script = folder / "open.txt";
  char text[128];
  std::snprintf(text, sizeof text, "tick 1\nmove %d %d\ndown %d %d\nup %d %d\nstate\n", x, y, x, y, x, y);
  WriteBytes(script, std::vector<uint8_t>(text, text + std::strlen(text)));
  const std::string command = std::string(TESSARO_GAME_DIR) + "/tessaro-headless --dir '" + folder.Path() + "' '" + script + "'";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) out.append(buf, n);
  EXPECT_EQ(pclose(p), 0);
  EXPECT_NE(out.find("\"screen\":\"open\""), std::string::npos) << out;
  EXPECT_NE(out.find(",\"savedCount\":2,\"savedSelIndex\":0,\"savedNames\":[\"b\",\"a\\\"q\"]"), std::string::npos) << out;
}
}  // namespace

namespace {
// A right-button click on the active group; its turn after it.
int TurnActive(GameHarness& game) {
  PuzzleApp& app = game.app();
  const Piece* g = app.table().Active();
  int x = 0, y = 0;
  if (!g || !PointOnGroup(app, g, x, y)) return -1;
  game.Move(x, y);
  game.RDown(x, y);
  game.RUp(x, y);
  game.Tick();
  return app.table().Active() ? app.table().Active()->shape->turn : -1;
}

// New puzzle, Options, the rotation box, Back, then the new-puzzle dialog's Cancel or Open.
void ToggleTurningForTheNextPuzzle(GameHarness& game, bool startIt) {
  PuzzleApp& app = game.app();
  game.ClickOn(app.res().knopka, GameHarness::Aim::Opaque, true, false);
  game.Tick();
  game.ClickOn(app.res().k_new, GameHarness::Aim::Opaque, true, false);
  game.Tick();
  game.ClickOn(app.res().n_opt, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Options);
  game.Move(180, 228);
  game.Down(180, 228);
  game.Up(180, 228);
  game.Tick();
  game.ClickOn(app.res().opt_exit, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::NewPuzzle);
  game.ClickOn(startIt ? app.res().n_open : app.res().n_cancel, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Play);
}
}  // namespace

// The options screen sets the next puzzle's options; the puzzle on the table keeps those it was
// started or opened with: its pieces still turn and its badge stays, and opening it again later
// brings its own options back whatever the options screen says.
TEST(OpenSaveGame, OptionsForTheNextPuzzleLeaveThePuzzleOnTheTableAlone) {
  GameFolder folder;
  GameHarness game;
  ASSERT_TRUE(game.Start(folder.Path(), 8));
  PuzzleApp& app = game.app();
  game.Tick();
  ASSERT_TRUE(app.settings().rotationEnabled);
  StartPuzzle(game, "16x10");
  ASSERT_EQ(app.table().GridW() * app.table().GridH(), 160);
  const int turned = TurnActive(game);
  ASSERT_GE(turned, 0);
  EXPECT_EQ(app.levelBadge(), app.res().u_expert);

  ToggleTurningForTheNextPuzzle(game, false);
  EXPECT_FALSE(app.settings().rotationEnabled) << "the next puzzle's";
  EXPECT_TRUE(app.table().Settings().rotationEnabled) << "the one on the table";
  EXPECT_EQ(TurnActive(game), (turned + 1) % 4);
  EXPECT_EQ(app.levelBadge(), app.res().u_expert);
  const std::string first = app.table().PuzzleName();

  // The next puzzle is made without turning; the first is saved as it goes.
  ToggleTurningForTheNextPuzzle(game, false);  // turning on again ...
  ToggleTurningForTheNextPuzzle(game, true);   // ... and off, and starts the next puzzle
  ASSERT_FALSE(app.table().Settings().rotationEnabled);
  const int upright = app.table().Active()->shape->turn;
  EXPECT_EQ(TurnActive(game), upright);
  EXPECT_EQ(app.levelBadge(), app.res().u_master);

  OpenThroughTheMenu(game);
  ASSERT_EQ(app.screen(), Screen::Play);
  ASSERT_EQ(app.table().PuzzleName(), first);
  game.Tick();
  EXPECT_TRUE(app.table().Settings().rotationEnabled);
  EXPECT_FALSE(app.settings().rotationEnabled);
  EXPECT_EQ(app.levelBadge(), app.res().u_expert);
  game.Stop();
}
