// The selection's own rules: laying groups out in a grid and putting them back by where they lie;
// and the A key's start and stop of the automatic assembly.
#include <gtest/gtest.h>

#include "app_fixture.h"

using namespace puzzle_test;

namespace {

class SelectionTest : public AppTest {};

TEST_F(SelectionTest, FiveGroupsInTwoHundredByAHundredTakeThreeColumnsAndTwoRows) {
  for (int i = 0; i < 5; ++i) AddLoose(MakeRowGroup(1, static_cast<uint8_t>(i), 500, 40));
  app.table().SetSelectRect(490, 30, 540, 80);
  app.table().CollectSelection();
  ASSERT_EQ(app.table().SelectionCount(), 5);
  app.table().SetSelectRect(100, 530, 299, 629);  // below the tray, 200 x 100
  app.table().ArrangeSelection();
  const int expected[5][2] = {{100, 530}, {166, 530}, {233, 530}, {100, 580}, {166, 580}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(app.table().Selected(i)->shape->x, expected[i][0]) << i;
    EXPECT_EQ(app.table().Selected(i)->shape->y, expected[i][1]) << i;
    EXPECT_EQ(app.table().Selected(i)->bounds.x, expected[i][0]) << i;
  }
  // Back on the table, the first selected group on top and active.
  const Piece* first = app.table().Selected(0);
  app.table().DropSelection();
  EXPECT_EQ(app.table().SelectionCount(), 0);
  EXPECT_EQ(app.table().LooseCount(), 5);
  EXPECT_EQ(app.table().Loose(0), first);
  EXPECT_EQ(app.table().Tray().Count(), 0);
}

TEST_F(SelectionTest, DroppedGroupsGoToTheTrayWhenTheyLieOverIt) {
  Piece* over = MakeRowGroup(2, 0, 300, 300);
  Piece* off = MakeRowGroup(2, 10, 300, 560);
  AddLoose(off);
  AddLoose(over);
  app.table().SetSelectRect(200, 200, 500, 590);
  app.table().CollectSelection();
  ASSERT_EQ(app.table().SelectionCount(), 2);
  EXPECT_EQ(app.table().Selected(0), over);
  app.table().DropSelection();
  EXPECT_EQ(app.table().Tray().Count(), 1);
  EXPECT_EQ(app.table().Tray().Group(0), over);
  EXPECT_EQ(app.table().LooseCount(), 1);
  EXPECT_EQ(app.table().Loose(0), off);
}

TEST_F(SelectionTest, CollectTakesGroupsMostlyInsideFromTableAndTray) {
  Piece* half = AddLoose(MakeRowGroup(4, 0, 60, 300));  // refs at x 70, 90, 110, 130
  Piece* little = AddLoose(MakeRowGroup(4, 10, 40, 400));  // refs at x 50, 70, 90, 110
  Piece* inTray = AddToTray(MakeRowGroup(1, 20, 150, 350));
  app.table().SetSelectRect(100, 200, 500, 500);
  app.table().CollectSelection();
  ASSERT_EQ(app.table().SelectionCount(), 2);
  EXPECT_EQ(app.table().Selected(0), half);
  EXPECT_EQ(app.table().Selected(1), inTray);
  EXPECT_EQ(app.table().LooseCount(), 1);
  EXPECT_EQ(app.table().Loose(0), little);
  EXPECT_EQ(app.table().Tray().Count(), 0);
}

TEST_F(SelectionTest, TheAKeyStartsAndStopsTheAutomaticAssembly) {
  AddLoose(MakeRowGroup(1, 0, 300, 300));
  Send(Event::Released(Key::A), 0, 0);
  // Its first fetch starts at once and counts no hint.
  EXPECT_TRUE(app.table().Assembling());
  EXPECT_TRUE(app.table().Animating());
  EXPECT_EQ(app.table().Settings().fetchHintsUsed, 0);
  EXPECT_EQ(app.table().Loose(0)->motionState, MotionGoto);
  // A second A stops the chain; the running fetch goes on.
  Send(Event::Released(Key::A), 0, 0);
  EXPECT_FALSE(app.table().Assembling());
  EXPECT_TRUE(app.table().Animating());
  // While a fetch runs, A does not start another assembly.
  Send(Event::Released(Key::A), 0, 0);
  EXPECT_FALSE(app.table().Assembling());
  EXPECT_TRUE(app.table().Animating());
}

}  // namespace
