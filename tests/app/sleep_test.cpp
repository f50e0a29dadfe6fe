// The loop sleeps while nothing moves and wakes on input; the time played runs on across a sleep;
// a drag presents a frame per pointer move, at most once a refresh, with only the boxes that changed.
#include <gtest/gtest.h>

#include "app/puzzle_app.h"
#include "game_harness.h"
#include "platform/platform.h"
#include "puzzle/piece.h"

namespace {
class SleepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.backend().SetSleeping(true);
    ASSERT_TRUE(game.Start(GameDataDir(), 3));
    PuzzleApp& app = game.app();
    app.LeaveMainMenu();
    ASSERT_TRUE(app.table().BuildPuzzle("8x6", "pint", "Quilt", "tessaro.yav"));
    app.GoTo(Screen::Play);
    game.Move(790, 590);  // the tick after input always comes
    game.Tick(2);
  }
  // An opaque pixel of the active group.
  bool PointOnActive(int& x, int& y) {
    const Piece* group = game.app().table().Active();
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

TEST_F(SleepTest, TicksStopAfterTheLastMotionAndInputWakesThem) {
  HeadlessBackend& b = game.backend();
  EXPECT_FALSE(b.TicksWanted()) << "a still table";
  const int presents = b.PresentCount();
  game.Tick(30);
  EXPECT_EQ(b.PresentCount(), presents) << "asleep, nothing is drawn";

  // A fetch hint moves a piece over several ticks; the ticks stop once it has arrived.
  game.Key(Key::G);
  EXPECT_TRUE(b.TicksWanted());
  int ticks = 0;
  while (b.TicksWanted() && ticks < 200) game.Tick(), ++ticks;
  EXPECT_GT(ticks, 1);
  EXPECT_FALSE(b.TicksWanted());
  EXPECT_FALSE(game.app().table().Animating());

  // A pointer move over the Menu button wakes the game; its tick draws the highlight.
  const int before = b.ChangedPresentCount();
  game.Move(20, 18);
  EXPECT_TRUE(b.TicksWanted());
  game.Tick();
  EXPECT_GT(b.ChangedPresentCount(), before);
  game.Tick();
  EXPECT_FALSE(b.TicksWanted());

  // A notice counts its frames down on ticks: the game stays awake until it is gone.
  game.app().TableDisplay().Notices().Show("Saved: Quilt", 5);
  game.Move(400, 300);
  game.Tick(3);
  EXPECT_TRUE(b.TicksWanted());
  game.Tick(4);
  EXPECT_EQ(game.app().TableDisplay().Notices().Current(), nullptr);
  EXPECT_FALSE(b.TicksWanted());
}

TEST_F(SleepTest, TimePlayedRunsOnTheClockAcrossASleep) {
  HeadlessBackend& b = game.backend();
  PuzzleApp& app = game.app();
  game.Move(400, 300);
  game.Tick();
  ASSERT_FALSE(b.TicksWanted());
  const uint64_t played = app.table().PlayedMs();
  game.Tick(100);  // a hundred periods asleep: no tick reaches the table
  game.Move(400, 300);
  EXPECT_EQ(app.table().PlayedMs(), played + 100 * kFramePeriodMs);
  game.Tick();
  EXPECT_EQ(app.table().PlayedMs(), played + 101 * kFramePeriodMs);

  // Time in the menu is not played, however long the game sleeps there.
  game.Tick();
  app.EnterMainMenu();
  game.Move(10, 10);
  const uint64_t left = app.table().PlayedMs();
  game.Tick(50);
  app.LeaveMainMenu();
  app.GoTo(Screen::Play);
  game.Move(400, 300);
  game.Tick();
  EXPECT_EQ(app.table().PlayedMs(), left + kFramePeriodMs);
}

TEST_F(SleepTest, ADragPresentsAFramePerMoveWithOnlyWhatChanged) {
  HeadlessBackend& b = game.backend();
  int x = 0, y = 0;
  ASSERT_TRUE(PointOnActive(x, y));
  game.Down(x, y);
  game.Tick();
  const int kMoves = 12;
  const int presents = b.PresentCount();
  for (int i = 1; i <= kMoves; ++i) {
    b.AdvanceClock(HeadlessBackend::kRefreshMs);
    game.Move(x + 3 * i, y + 2 * i);
    ASSERT_GE(b.LastChangesArea(), 0) << "move " << i << ": the changes are known";
    EXPECT_LT(b.LastChangesArea(), int64_t{kScreenWidth} * kScreenHeight / 10) << "move " << i;
  }
  EXPECT_EQ(b.PresentCount() - presents, kMoves);
  EXPECT_EQ(b.ChangedPresentCount() >= kMoves, true);
  EXPECT_EQ(b.ChangesMissed(), 0);

  // Two moves within one refresh: the second waits for the refresh and is shown then.
  const int before = b.PresentCount();
  b.AdvanceClock(HeadlessBackend::kRefreshMs);
  game.Move(x + 50, y + 40);
  game.Move(x + 60, y + 40);
  EXPECT_EQ(b.PresentCount(), before + 1);
  b.AdvanceClock(HeadlessBackend::kRefreshMs);
  game.Pump();
  EXPECT_EQ(b.PresentCount(), before + 2);
  // The frame shown is the frame the next tick draws: a tick adds nothing.
  const int changed = b.ChangedPresentCount();
  game.Tick();
  EXPECT_EQ(b.ChangedPresentCount(), changed);
  game.Up(x + 60, y + 40);
}
}  // namespace
