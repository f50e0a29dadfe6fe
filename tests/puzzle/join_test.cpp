// Joining: the 3-pixel snap, turns that must agree, the lowest id leading, tray groups.
#include <gtest/gtest.h>

#include "app_fixture.h"
#include "puzzle/progress.h"

#include <vector>

using namespace puzzle_test;

namespace {

// Piece 1 on the left with side 1 naming piece 2, which lies off its place by (ox, oy).
struct Pair {
  Piece* left;
  Piece* right;
};
Pair MakePair(uint8_t leftId, uint8_t rightId, int ox, int oy) {
  PieceToMake a;
  a.id = leftId;
  a.x = 200;
  a.y = 200;
  a.w = 20;
  a.h = 20;
  a.refX = 10;
  a.refY = 10;
  a.sides[1] = SideLink{rightId, 20, 0, 0};
  PieceToMake b = a;
  b.id = rightId;
  b.x = 220 + ox;
  b.y = 200 + oy;
  b.sides[1] = SideLink{kNone, 0, 0, 0};
  b.sides[3] = SideLink{leftId, -20, 0, 0};
  return {MakePiece(a), MakePiece(b)};
}

class JoinTest : public AppTest {};

TEST_F(JoinTest, SnapsWithinThreePixelsOnly) {
  struct Case {
    int ox, oy;
    bool joins;
  };
  const Case cases[] = {{3, 3, true}, {-3, 2, true}, {0, -3, true}, {4, 0, false}, {0, 4, false}, {-4, -3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.ox << ", " << c.oy);
    app.table().DestroyGroups();
    Pair p = MakePair(1, 2, c.ox, c.oy);
    AddLoose(p.left);
    AddLoose(p.right);
    EXPECT_EQ(app.table().TryJoin().Joined(), c.joins);
    if (!c.joins) {
      EXPECT_EQ(app.table().LooseCount(), 2);
      continue;
    }
    ASSERT_EQ(app.table().LooseCount(), 1);
    EXPECT_EQ(app.table().Loose(0), p.left);
    EXPECT_EQ(p.left->groupSize, 2);
    // The active group moved onto the other: the pair now lies exactly in place.
    EXPECT_EQ(p.left->shape->RefX() + 20, p.right->shape->RefX());
    EXPECT_EQ(p.left->shape->RefY(), p.right->shape->RefY());
    EXPECT_EQ(p.left->bounds.x, p.left->shape->x);
    EXPECT_EQ(p.left->bounds.width, 40);
    EXPECT_EQ(p.left->bounds.height, 20);
  }
}

TEST_F(JoinTest, PiecesOfDifferentTurnsNeverJoin) {
  Pair p = MakePair(1, 2, 0, 0);
  p.right->shape->turn = 2;
  AddLoose(p.left);
  AddLoose(p.right);
  EXPECT_FALSE(app.table().TryJoin().Joined());
  EXPECT_EQ(app.table().LooseCount(), 2);
}

TEST_F(JoinTest, TheJoinedGroupStaysActiveWhicheverLeadWins) {
  for (bool activeLeads : {true, false}) {
    SCOPED_TRACE(activeLeads);
    app.table().DestroyGroups();
    // The active piece is on the left; ids decide who leads.
    Pair p = activeLeads ? MakePair(3, 8, 1, 1) : MakePair(8, 3, 1, 1);
    Piece* other = MakeRowGroup(1, 50, 600, 500);
    AddLoose(p.left);
    AddLoose(other);
    AddLoose(p.right);
    ASSERT_TRUE(app.table().TryJoin().Joined());
    ASSERT_EQ(app.table().LooseCount(), 2);
    const Piece* lead = app.table().Loose(0);
    EXPECT_EQ(lead->shape->id, 3);
    EXPECT_EQ(lead->groupSize, 2);
    EXPECT_EQ(lead, activeLeads ? p.left : p.right);
    EXPECT_EQ(app.table().Loose(1), other);
    EXPECT_EQ(lead->bounds.width, 40);
    EXPECT_EQ(lead->bounds.x, p.left->shape->x);
  }
}

TEST_F(JoinTest, JoinsATrayGroupAfterTheLooseOnesAndTakesItOut) {
  for (bool activeLeads : {true, false}) {
    SCOPED_TRACE(activeLeads);
    app.table().DestroyGroups();
    Pair p = activeLeads ? MakePair(3, 8, -2, 0) : MakePair(8, 3, -2, 0);
    AddLoose(p.left);
    AddToTray(MakeRowGroup(1, 60, 150, 150));
    AddToTray(p.right);
    ASSERT_TRUE(app.table().TryJoin().Joined());
    EXPECT_EQ(app.table().Tray().Count(), 1);
    EXPECT_EQ(app.table().LooseCount(), 1);
    EXPECT_EQ(app.table().Loose(0)->shape->id, 3);
    EXPECT_EQ(app.table().Loose(0)->groupSize, 2);
  }
}

// The top bar's text gives one measure, joins made of joins needed, in its per cent and in its
// count alike: groups of many pieces do not count as done until they are one.
TEST_F(JoinTest, ProgressShowsJoinsMadeOfJoinsNeededInBothItsNumbers) {
  struct Case {
    std::vector<int> groups;  // sizes
    const char* text;
  };
  const Case cases[] = {
      {{1, 1, 1, 1}, "0%   0 / 3"},
      {{2, 1, 1}, "33%   1 / 3"},
      {{2, 2}, "66%   2 / 3"},
      {{3, 1}, "66%   2 / 3"},
      {{4}, "100%   3 / 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    app.table().DestroyGroups();
    uint8_t id = 0;
    for (int size : c.groups) {
      AddLoose(MakeRowGroup(size, id, 60 + 100 * id, 540));
      id = static_cast<uint8_t>(id + size);
    }
    EXPECT_EQ(ProgressText(TableProgress(app.table())), c.text);
  }
}

// A piece dragged quickly into the gap between two groups reaches both in one step; the step
// joins one, and letting go joins the other, so no open seam is left.
TEST_F(JoinTest, OnADropEveryFittingNeighbourJoins) {
  auto specs = RowSpecs(3, 0, 300, 300);
  specs[1].x = 500;  // the middle piece, far off
  specs[1].y = 450;
  Piece* middle = AddLoose(MakePiece(specs[1]));
  AddLoose(MakePiece(specs[0]));
  AddLoose(MakePiece(specs[2]));
  app.table().SetHeld(true);
  const TableOutcome step = app.table().DragActive(320 - 500 + 1, 300 - 450 - 2);  // a pixel or two off
  EXPECT_EQ(step.joins, 1);
  ASSERT_EQ(app.table().LooseCount(), 2);
  const TableOutcome drop = app.table().DropActive();
  EXPECT_EQ(drop.joins, 1);
  EXPECT_EQ(drop.sound, TableSound::Snap);
  EXPECT_FALSE(app.table().Held());
  ASSERT_EQ(app.table().LooseCount(), 1);
  EXPECT_EQ(app.table().Active()->groupSize, 3);
  EXPECT_EQ(middle->shape->x, 320);
  EXPECT_EQ(middle->shape->y, 300);
  // A drop with nothing in reach joins nothing.
  EXPECT_EQ(app.table().DropActive().joins, 0);
}

}  // namespace
