// The active group's motions: the fetch, the solved test, and the helpers of the automatic
// assembly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "table_edit.h"
#include "app_fixture.h"
#include "platform/random.h"

using namespace puzzle_test;

namespace {

class MotionTest : public AppTest {
 protected:
  // A row puzzle of n pieces (ids 0..n-1), gridW n, gridH 1.
  void Grid(int n) {
    app.table().OpenEmpty(n, 1);
  }
  // A player's fetch hint.
  void StartFetch() { ASSERT_TRUE(app.table().Fetch()); }
  // One tick of the table; its outcome says what the game would do next.
  TableOutcome Tick() { return app.table().Tick(); }
};

TEST_F(MotionTest, TheFetchTravelsAtMostAHundredPixelsATickThenJoins) {
  Grid(2);
  auto specs = RowSpecs(2, 0, 100, 300);
  Piece* active = AddLoose(MakePiece(specs[0]));
  specs[1].x += 250;  // its place is 250 pixels further right than the active piece fits
  AddToTray(MakePiece(specs[1]));
  StartFetch();
  app.random().Seed(3);

  Tick();  // finds the neighbour and brings it behind the active group
  EXPECT_EQ(active->motionState, MotionMove);
  ASSERT_EQ(app.table().LooseCount(), 2);
  EXPECT_EQ(app.table().Tray().Count(), 0);
  EXPECT_EQ(app.table().Loose(1)->shape->id, 1);

  std::vector<int> steps;
  for (int i = 0; i < 3; ++i) {
    const int before = active->shape->x;
    Tick();
    steps.push_back(active->shape->x - before);
  }
  EXPECT_EQ(steps, (std::vector<int>{100, 100, 50}));
  EXPECT_EQ(app.table().LooseCount(), 2);
  EXPECT_TRUE(app.table().Animating());
  const TableOutcome arrival = Tick();  // the fourth tick of the journey joins
  EXPECT_EQ(app.table().LooseCount(), 1);
  EXPECT_EQ(app.table().Loose(0)->groupSize, 2);
  EXPECT_EQ(active->motionState, 0);
  EXPECT_FALSE(app.table().Animating());
  EXPECT_TRUE(arrival.Joined());
  EXPECT_EQ(arrival.sound, TableSound::Snap);
  EXPECT_FALSE(arrival.fetchNext);  // a player's fetch asks for no next step
}

TEST_F(MotionTest, TheFetchTurnsTheActiveGroupAboutTheMemberThatFits) {
  Grid(2);
  auto specs = RowSpecs(2, 0, 100, 300);
  Piece* active = AddLoose(MakePiece(specs[0]));
  Piece* neighbour = AddLoose(MakePiece(specs[1]));
  neighbour->Turn(400, 200);
  StartFetch();
  const int mx = active->shape->RefX();
  const int my = active->shape->RefY();
  Tick();
  EXPECT_EQ(active->shape->turn, 1);
  EXPECT_EQ(neighbour->shape->turn, 1);
  EXPECT_EQ(active->shape->RefX(), mx);
  EXPECT_EQ(active->shape->RefY(), my);
  for (int i = 0; i < 20 && app.table().LooseCount() == 2; ++i) Tick();
  EXPECT_EQ(app.table().LooseCount(), 1);
  EXPECT_EQ(app.table().Loose(0)->groupSize, 2);
}

TEST_F(MotionTest, TheSolvedTestWantsTheWholePictureUprightWithinFourPixels) {
  struct Case {
    const char* what;
    int x, y;
    int turns;
    bool solved;
  };
  const Case cases[] = {
      {"five pixels right", 45, 28, 0, false},
      {"upside down in place", 40, 28, 2, false},
      {"four right and four down", 44, 32, 0, true},
      {"four left and up", 36, 24, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app.table().DestroyGroups();
    Grid(3);
    Piece* whole = AddLoose(MakeRowGroup(3, 0, 40, 28));
    for (int t = 0; t < c.turns; ++t) whole->Turn(70, 38);  // about the middle: the box stays put
    whole->Move(c.x - whole->shape->x, c.y - whole->shape->y);
    if (!app.table().Assembling()) app.table().ToggleAssembly();
    ASSERT_TRUE(app.table().Assembling());
    // The finished picture stands on the table for 45 ticks before the scene is asked for.
    EXPECT_FALSE(Tick().sceneDue);
    EXPECT_EQ(app.table().Solved(), c.solved);
    if (c.solved) {
      EXPECT_EQ(whole->shape->x, 40);
      EXPECT_EQ(whole->shape->y, 28);
      EXPECT_EQ(whole->next->shape->x, 60);
      EXPECT_FALSE(app.table().Assembling());
      for (int t = 2; t < 45; ++t) EXPECT_FALSE(Tick().sceneDue) << "tick " << t;
      EXPECT_TRUE(Tick().sceneDue);
      EXPECT_TRUE(Tick().sceneDue);  // still solved: it says so again
    } else {
      for (int t = 1; t < 50; ++t) EXPECT_FALSE(Tick().sceneDue) << "tick " << t;
    }
  }
}

TEST_F(MotionTest, AFetchForACompleteGroupPutsItUprightInItsPlace) {
  Grid(3);
  Piece* whole = AddLoose(MakeRowGroup(3, 0, 300, 300));
  whole->Turn(310, 310);
  ASSERT_TRUE(app.table().ToggleAssembly());
  StartFetch();
  Tick();
  EXPECT_EQ(whole->shape->turn, 0);
  EXPECT_EQ(whole->shape->x, 40);
  EXPECT_EQ(whole->shape->y, 28);
  EXPECT_EQ(whole->motionState, 0);
  EXPECT_FALSE(app.table().Animating());
  EXPECT_FALSE(app.table().Assembling());
  EXPECT_TRUE(app.table().Solved());
  int asked = 0;
  for (int t = 1; t < 45; ++t) asked += Tick().sceneDue;
  EXPECT_EQ(asked, 1);
}

TEST_F(MotionTest, AFetchWhoseNeighbourIsNowhereEndsAndFreesTheInput) {
  Grid(4);
  Piece* g = AddLoose(MakeRowGroup(2, 0, 300, 300));
  g->next->shape->sides[1] = SideLink{2, 20, 0, 0};  // wants piece 2, which no list holds
  ASSERT_TRUE(app.table().ToggleAssembly());
  StartFetch();
  const TableOutcome out = Tick();
  EXPECT_EQ(app.table().Loose(0)->motionState, 0);
  EXPECT_FALSE(app.table().Animating());
  EXPECT_FALSE(app.table().Assembling());
  EXPECT_FALSE(out.sceneDue || out.fetchNext);
}

TEST_F(MotionTest, AutomaticStepsKeepTheGroupOnTheTableAndAskForTheNext) {
  Grid(2);
  auto specs = RowSpecs(2, 0, 760, 300);
  Piece* active = AddLoose(MakePiece(specs[0]));
  specs[1].x += 3;
  AddLoose(MakePiece(specs[1]));
  ASSERT_TRUE(app.table().ToggleAssembly());
  StartFetch();
  TableOutcome last;
  for (int i = 0; i < 4 && app.table().LooseCount() == 2; ++i) last = Tick();
  ASSERT_EQ(app.table().LooseCount(), 1);
  // The pair's right edge came to 763 + 39 > 791 and was pulled back in.
  EXPECT_EQ(active->bounds.x + active->bounds.width - 1, 791);
  EXPECT_TRUE(last.fetchNext);
  EXPECT_TRUE(app.table().Assembling());
}

// A player's fetch toward a neighbour lying at the left edge would join the pair over the frame.
TEST_F(MotionTest, AFetchAtTheEdgeLeavesTheJoinedGroupOnTheTable) {
  Grid(2);
  auto specs = RowSpecs(2, 0, 300, 300);
  AddLoose(MakePiece(specs[0]));
  specs[1].x = 45;
  AddLoose(MakePiece(specs[1]));
  StartFetch();
  TableOutcome last;
  for (int i = 0; i < 10 && app.table().LooseCount() == 2; ++i) last = Tick();
  ASSERT_EQ(app.table().LooseCount(), 1);
  EXPECT_EQ(app.table().Loose(0)->groupSize, 2);
  EXPECT_EQ(app.table().Loose(0)->bounds.x, 40);
  EXPECT_FALSE(app.table().Animating());
  EXPECT_FALSE(last.fetchNext);
}

TEST_F(MotionTest, AGroupTallerThanThePictureIsTurnedOnceEvenWithoutRotation) {
  test_support::ChangeSettings(app.table(), [&](PuzzleSettings& s) { s.rotationEnabled = false; });
  PieceToMake tall;
  tall.x = 100;
  tall.y = 10;
  tall.w = 30;
  tall.h = 570;
  tall.refX = 15;
  tall.refY = 100;
  Piece* g = AddLoose(MakePiece(tall));
  app.table().SetPointer(200, 300);
  app.table().KeepActiveOnTable();
  EXPECT_EQ(g->shape->turn, 1);
  EXPECT_EQ(g->bounds.height, 30);
  EXPECT_GE(g->bounds.x, 40);
  EXPECT_LE(g->bounds.x + g->bounds.width - 1, 791);
  EXPECT_GE(g->bounds.y, 28);
}

TEST_F(MotionTest, PickSmallestPrefersLooseGroupsOnATie) {
  Piece* big = AddLoose(MakeRowGroup(3, 0, 300, 300));
  Piece* pair = AddLoose(MakeRowGroup(2, 10, 300, 550));  // below the tray
  Piece* trayPair = AddToTray(MakeRowGroup(2, 20, 150, 150));
  app.table().PickSmallestGroup();
  EXPECT_EQ(app.table().Loose(0), pair);
  EXPECT_EQ(app.table().Loose(1), big);
  EXPECT_EQ(app.table().Tray().Count(), 1);

  Piece* single = AddToTray(MakeRowGroup(1, 30, 150, 250));
  app.table().PickSmallestGroup();
  EXPECT_EQ(app.table().Loose(0), single);
  EXPECT_EQ(app.table().LooseCount(), 3);  // the old active group lay outside the tray and stays loose
  EXPECT_EQ(app.table().Tray().Count(), 1);
  EXPECT_EQ(app.table().Tray().Group(0), trayPair);
}

}  // namespace
