// The kept table layer never shows a stale table: after every kind of change a player can make,
// the frame drawn over the kept layer equals the frame drawn from nothing. An unchanged tick puts
// back and tells the presenter only what lies over the layer.
#include <gtest/gtest.h>

#include <vector>

#include "app/puzzle_app.h"
#include "game_harness.h"
#include "platform/platform.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/animation.h"

namespace {
class TableLayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.Start(GameDataDir(), 3));
    PuzzleApp& app = game.app();
    app.LeaveMainMenu();
    ASSERT_TRUE(app.table().BuildPuzzle("8x6", "pint", "Quilt", "tessaro.yav"));
    app.GoTo(Screen::Play);
    game.Tick();
  }
  // The frame after one tick, and the frame after one more tick drawn without the kept layer.
  void ExpectFreshFrame(const char* step) {
    game.Tick();
    std::vector<uint16_t> kept(game.Frame(), game.Frame() + kScreenWidth * kScreenHeight);
    game.app().tableLayer().Forget();
    game.app().menuLayer().Forget();
    game.Tick();
    std::vector<uint16_t> fresh(game.Frame(), game.Frame() + kScreenWidth * kScreenHeight);
    size_t differ = 0;
    for (size_t i = 0; i < kept.size(); ++i) differ += kept[i] != fresh[i];
    EXPECT_EQ(differ, 0u) << "after " << step;
  }
  // The centre of some opaque pixel of a group's first piece.
  static bool PointOn(const Piece* group, int& x, int& y) {
    const PieceShape* s = group ? group->shape.get() : nullptr;
    if (!s) return false;
    for (int r = s->height / 2; r < s->height; ++r)
      for (int c = s->width / 2; c < s->width; ++c)
        if (s->pixels[r * s->width + c] > 1) {
          x = s->x + s->offsetX + c;
          y = s->y + s->offsetY + r;
          return true;
        }
    return false;
  }
  GameHarness game;
};

TEST_F(TableLayerTest, EveryChangeOfTheTableIsDrawn) {
  PuzzleApp& app = game.app();
  int x = 0, y = 0;
  ExpectFreshFrame("the start");

  // Drag the piece on the table off the tray, so that it stays on the table.
  auto Drag = [&](int fromX, int fromY, int toX, int toY) {
    game.Move(fromX, fromY);
    game.Down(fromX, fromY);
    game.Move(toX, toY);
    game.Up(toX, toY);
  };
  ASSERT_TRUE(PointOn(app.table().Loose(0), x, y));
  Drag(x, y, 745, 560);
  ExpectFreshFrame("dragging the active group");

  // Take the first tray group out and drag it above the tray: the tray's list and the table change.
  ASSERT_TRUE(PointOn(app.table().Tray().Group(0), x, y));
  Drag(x, y, 300, 70);
  ExpectFreshFrame("taking a group from the tray");

  // Take the piece that was active: the dragged one goes to position 1, under the layer.
  ASSERT_GE(app.table().LooseCount(), 2);
  ASSERT_TRUE(PointOn(app.table().Loose(1), x, y));
  Drag(x, y, x - 30, y - 10);
  ExpectFreshFrame("taking a loose group");

  // Turn the group now under the layer by taking it again and turning it with the right button.
  ASSERT_TRUE(PointOn(app.table().Loose(1), x, y));
  game.Move(x, y);
  game.RDown(x, y);
  game.RUp(x, y);
  ExpectFreshFrame("turning a group");

  // Move the tray by its body and resize it by its right edge.
  const Placement before = app.table().Tray().Rect();
  Drag(before.x + 3, before.y + before.height - 3, before.x + 23, before.y + before.height + 7);
  ExpectFreshFrame("dragging the tray");

  // The menu button's label and frames, the whole picture while V is held.
  game.Move(20, 18);
  ExpectFreshFrame("hovering the menu button");
  game.Move(400, 590);
  game.KeyDown(Key::V);
  ExpectFreshFrame("showing the picture");
  game.KeyUp(Key::V);
  ExpectFreshFrame("hiding the picture");

  // The menu over the table, a button lit and dark again, the exit question, and back.
  game.Click(20, 18);
  ExpectFreshFrame("entering the menu");
  int bx = 0, by = 0;
  ASSERT_TRUE(GameHarness::PointOn(app.res().k_new, GameHarness::Aim::Opaque, bx, by));
  game.Move(bx, by);
  ASSERT_EQ(app.res().k_new->CurrentFrame(), 1);
  ExpectFreshFrame("lighting a menu button");
  game.Move(5, 300);
  ExpectFreshFrame("darkening it");
  game.Key(Key::Escape);
  ExpectFreshFrame("leaving the menu");
  game.Key(Key::Escape);
  ExpectFreshFrame("the exit question");
  ASSERT_EQ(app.screen(), Screen::Exit);
  game.ClickOn(app.res().exitcancel, GameHarness::Aim::Opaque, true, false);
  ASSERT_EQ(app.screen(), Screen::Play);
  ExpectFreshFrame("back from the exit question");
}
TEST_F(TableLayerTest, AnUnchangedTickTellsThePresenterOnlyWhatLiesOverTheLayer) {
  PuzzleApp& app = game.app();
  const int64_t frameArea = int64_t{kScreenWidth} * kScreenHeight;
  game.Tick();
  game.Tick();
  // The active group and its shadow: a few pieces' boxes, far from the whole frame.
  EXPECT_GE(game.backend().LastChangesArea(), 0);
  EXPECT_LT(game.backend().LastChangesArea(), frameArea / 16);
  int x = 0, y = 0;
  ASSERT_TRUE(PointOn(app.table().Loose(0), x, y));
  game.Move(x, y);
  game.Down(x, y);
  game.Move(x + 40, y - 30);
  game.Tick();
  EXPECT_GE(game.backend().LastChangesArea(), 0) << "a drag tick";
  EXPECT_LT(game.backend().LastChangesArea(), frameArea / 8) << "a drag tick";
  game.Up(x + 40, y - 30);

  // The menu over the table: nothing changes, so nothing needs a look.
  game.Click(20, 18);
  ASSERT_EQ(app.screen(), Screen::MainMenu);
  game.Tick();
  game.Tick();
  EXPECT_EQ(game.backend().LastChangesArea(), 0) << "a quiet tick of the menu";
}
}  // namespace
