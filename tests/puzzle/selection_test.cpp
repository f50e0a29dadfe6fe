// The selection's own rules: laying groups out in a grid and putting them back by where they lie;
// and the A key's start and stop of the automatic assembly.
#include <gtest/gtest.h>

#include "app_fixture.h"

using namespace puzzle_test;

namespace {

class SelectionTest : public AppTest {};

TEST_F(SelectionTest, FiveGroupsInTwoHundredByAHundredTakeThreeColumnsAndTwoRows) {
  for (int i = 0; i < 5; ++i) app.table().selection[app.table().selectionCount++] = MakeRowGroup(1, static_cast<uint8_t>(i), 500, 40);
  app.table().selectRect = {100, 530, 299, 629};  // below the tray, 200 x 100
  app.table().ArrangeSelection();
  const int expected[5][2] = {{100, 530}, {166, 530}, {233, 530}, {100, 580}, {166, 580}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(app.table().selection[i]->shape->x, expected[i][0]) << i;
    EXPECT_EQ(app.table().selection[i]->shape->y, expected[i][1]) << i;
    EXPECT_EQ(app.table().selection[i]->bounds.x, expected[i][0]) << i;
  }
  // Back on the table, the first selected group on top and active.
  Piece* first = app.table().selection[0];
  app.table().DropSelection();
  EXPECT_EQ(app.table().selectionCount, 0);
  EXPECT_EQ(app.table().looseCount, 5);
  EXPECT_EQ(app.table().looseGroups[0], first);
  EXPECT_EQ(app.table().tray->count, 0);
}

TEST_F(SelectionTest, DroppedGroupsGoToTheTrayWhenTheyLieOverIt) {
  Piece* over = MakeRowGroup(2, 0, 300, 300);
  Piece* off = MakeRowGroup(2, 10, 300, 560);
  app.table().selection[app.table().selectionCount++] = over;
  app.table().selection[app.table().selectionCount++] = off;
  app.table().rubberBanding = true;
  app.table().movingSelection = true;
  app.table().DropSelection();
  EXPECT_EQ(app.table().tray->count, 1);
  EXPECT_EQ(app.table().tray->list[0], over);
  EXPECT_EQ(app.table().looseCount, 1);
  EXPECT_EQ(app.table().looseGroups[0], off);
  EXPECT_FALSE(app.table().rubberBanding);
  EXPECT_FALSE(app.table().movingSelection);
}

TEST_F(SelectionTest, CollectTakesGroupsMostlyInsideFromTableAndTray) {
  Piece* half = AddLoose(MakeRowGroup(4, 0, 60, 300));  // refs at x 70, 90, 110, 130
  Piece* little = AddLoose(MakeRowGroup(4, 10, 40, 400));  // refs at x 50, 70, 90, 110
  Piece* inTray = AddToTray(MakeRowGroup(1, 20, 150, 350));
  app.table().selectRect = {100, 200, 500, 500};
  app.table().CollectSelection();
  ASSERT_EQ(app.table().selectionCount, 2);
  EXPECT_EQ(app.table().selection[0], half);
  EXPECT_EQ(app.table().selection[1], inTray);
  EXPECT_EQ(app.table().looseCount, 1);
  EXPECT_EQ(app.table().looseGroups[0], little);
  EXPECT_EQ(app.table().tray->count, 0);
}

TEST_F(SelectionTest, TheAKeyStartsAndStopsTheAutomaticAssembly) {
  app.table().puzzlePresent = true;
  AddLoose(MakeRowGroup(1, 0, 300, 300));
  app.table().PlayScreen({msg::KeyUp, 'A', 0, 0, 0}, app);
  EXPECT_TRUE(AutoAssemble);
  auto posted = Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].message, msg::KeyUp);
  EXPECT_EQ(posted[0].wParam, uint32_t{'G'});
  // The automatic G counts no hint.
  app.table().PlayScreen({msg::KeyUp, 'G', 0, 0, 0}, app);
  EXPECT_TRUE(Animating);
  EXPECT_EQ(app.table().settings.fetchHintsUsed, 0);
  EXPECT_EQ(app.table().looseGroups[0]->motionState, MotionGoto);
  // A second A stops the chain; the running fetch goes on.
  app.table().PlayScreen({msg::KeyUp, 'A', 0, 0, 0}, app);
  EXPECT_FALSE(AutoAssemble);
  EXPECT_TRUE(Animating);
  // While a fetch runs, A does not start another assembly.
  app.table().PlayScreen({msg::KeyUp, 'A', 0, 0, 0}, app);
  EXPECT_FALSE(AutoAssemble);
  EXPECT_TRUE(Posted().empty());
}

}  // namespace
