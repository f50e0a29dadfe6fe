// The large table's rules: joins by placement and snap distance, turns about a point, the hit
// test at the masks' edges and over trays, restoring refusing damaged states, the hints, the
// assembly of 1000 pieces, the solved test, edges gathered into the tray, and the versions.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "felt_fixture.h"

using namespace felt;
using namespace felt_test;

namespace {

// Plays the table's rules through its public calls on small tables made by MakeTable. Pieces are
// moved with PlaceOrigin and settled with Drop, Turn or Tick, whose outcome reports joins, tray
// changes and the solved state; the tests then compare that outcome with Value(). Pieces keep
// their numbers but group indices shift as groups join, so the tests look a group up again through
// its piece. Most tables use the fixture's default seed, which keeps the deal repeatable.
const Group& GroupOfPiece(const FeltTable& t, int32_t piece) {
  return t.Value().groups[static_cast<size_t>(t.GroupOf(piece))];
}

// Turns the piece's group a quarter at a time about its box's centre until it has `turn`.
void TurnTo(FeltTable& t, int32_t piece, int turn) {
  // Ends because each call adds a quarter and turn 4 wraps to 0. It needs a table with rotation
  // enabled; with rotation off, Turn changes nothing and the loop would not end.
  while (GroupOfPiece(t, piece).turn != turn) {
    const Box b = t.GroupBox(t.GroupOf(piece));
    t.Turn(t.GroupOf(piece), b.x + b.w / 2, b.y + b.h / 2, 0);
  }
}

struct JoinCase {
  const char* name;
  int turnA, turnB;
  // Where piece 1's origin is put relative to piece 0's; {0, 0} is an exact fit.
  Point offset;
  int32_t snap;
  bool joins;
};

class Join : public ::testing::TestWithParam<JoinCase> {};

TEST_P(Join, FittingNeighbourWithinSnapJoinsExactly) {
  const JoinCase c = GetParam();
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48));
  TurnTo(t, 0, c.turnA);
  TurnTo(t, 1, c.turnB);
  const Point m = Middle(t);
  // A group's origin stands for the picture's corner, not the piece's own. Two pieces with the
  // same origin and turn therefore lie as they do in the picture, and the distance between origins
  // is the error of the fit.
  PlaceOrigin(t, t.GroupOf(0), m);
  PlaceOrigin(t, t.GroupOf(1), {m.x + c.offset.x, m.y + c.offset.y});
  ASSERT_EQ(GroupOfPiece(t, 0).origin, m);
  const TableOutcome out = t.Drop(t.GroupOf(1), c.snap);
  EXPECT_EQ(out.joins, c.joins ? 1 : 0);
  EXPECT_EQ(t.GroupOf(0) == t.GroupOf(1), c.joins);
  if (c.joins) {
    EXPECT_EQ(out.sound, TableSound::Snap);
    EXPECT_EQ(GroupOfPiece(t, 0).pieces, (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(t.GroupCount(), 47);
    // One origin for both: the pieces lie exactly as in the picture.
    const Box a = t.PieceBox(0), b = t.PieceBox(1);
    const cutgen::CutPiece& pa = t.Cut().pieces[0];
    const cutgen::CutPiece& pb = t.Cut().pieces[1];
    // Both boxes are turned by turnA, since a join needs equal turns. Only the distances between
    // the boxes are compared, so the result doesn't depend on where the group lies.
    const Box wantA = TurnBox(c.turnA, {pa.x, pa.y, pa.width, pa.height});
    const Box wantB = TurnBox(c.turnA, {pb.x, pb.y, pb.width, pb.height});
    EXPECT_EQ(b.x - a.x, wantB.x - wantA.x);
    EXPECT_EQ(b.y - a.y, wantB.y - wantA.y);
  }
}

// The snap distance applies to each axis by itself and includes its limit: {-6, 5} joins at 6
// although it is about 7.8 pixels long, and {4, 0} fails at 3. Differing turns prevent a join even
// at an exact fit.
INSTANTIATE_TEST_SUITE_P(Cases, Join,
                         ::testing::Values(JoinCase{"Exact", 0, 0, {0, 0}, 3, true},
                                           JoinCase{"ExactNoSnap", 0, 0, {0, 0}, 0, true},
                                           JoinCase{"AtTheSnapDistance", 0, 0, {3, -3}, 3, true},
                                           JoinCase{"JustOutside", 0, 0, {4, 0}, 3, false},
                                           JoinCase{"OutsideInY", 0, 0, {0, -4}, 3, false},
                                           JoinCase{"WiderSnap", 0, 0, {-6, 5}, 6, true},
                                           JoinCase{"TurnedAlike", 1, 1, {2, 1}, 3, true},
                                           JoinCase{"UpsideDownAlike", 2, 2, {0, 0}, 3, true},
                                           JoinCase{"TurnsDiffer", 1, 3, {0, 0}, 3, false},
                                           JoinCase{"OneTurned", 0, 1, {0, 0}, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Join, LargerKeepsItsOriginAndStrangersNeverJoin) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48, NoRotation()));
  const int32_t cols = t.Value().cols;
  const Point m = Middle(t);
  PlaceOrigin(t, t.GroupOf(0), m);
  PlaceOrigin(t, t.GroupOf(1), m);
  ASSERT_EQ(t.Drop(t.GroupOf(1), 3).joins, 1);
  // Piece 2 and piece cols + 1 are no neighbours of 0, but 2 fits 1: only 2 joins.
  PlaceOrigin(t, t.GroupOf(cols + 2), m);
  // Piece cols + 2 lies in the second row, third column. It touches neither 0 nor 1, so even the
  // exact origin gives no join.
  EXPECT_EQ(t.Drop(t.GroupOf(cols + 2), 3).joins, 0);
  // Moved away because it is a neighbour of piece 2; left at the same origin it would join in the
  // next drop and spoil the count of 1.
  t.Drag(t.GroupOf(cols + 2), 300, 0);
  PlaceOrigin(t, t.GroupOf(2), {m.x + 2, m.y - 1});
  EXPECT_EQ(t.Drop(t.GroupOf(2), 3).joins, 1);
  // The pair is larger than the single piece, so piece 2 gives up its error of (2, -1) and the
  // pair stays where it was.
  EXPECT_EQ(GroupOfPiece(t, 0).origin, m);
  EXPECT_EQ(GroupOfPiece(t, 0).pieces, (std::vector<int32_t>{0, 1, 2}));
  // Of two single pieces the one let go moves onto the other.
  PlaceOrigin(t, t.GroupOf(cols + 3), {m.x - 2, m.y + 2});
  PlaceOrigin(t, t.GroupOf(cols + 4), {m.x + 1, m.y});
  // The origins differ by (3, -2), within the snap distance of 3. The dropped piece takes over the
  // other's origin, as the next check shows.
  EXPECT_EQ(t.Drop(t.GroupOf(cols + 4), 3).joins, 1);
  EXPECT_EQ(GroupOfPiece(t, cols + 4).origin, (Point{m.x - 2, m.y + 2}));

  Options off = NoRotation();
  off.joinEnabled = false;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48, off));
  PlaceOrigin(t, t.GroupOf(0), m);
  PlaceOrigin(t, t.GroupOf(1), m);
  EXPECT_EQ(t.Drop(t.GroupOf(1), 3).joins, 0);
}

TEST(Turn, QuarterAboutAPointAndFourTurnsBack) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48));
  TurnTo(t, 9, 0);
  PlaceOrigin(t, t.GroupOf(9), Middle(t));
  // A copy, because the turns below change the group in the table.
  const Group before = GroupOfPiece(t, 9);
  const Box b0 = t.PieceBox(9);
  // The centre, a corner and a point outside the box: the pivot need not lie on the piece.
  const Point points[] = {{b0.x + b0.w / 2, b0.y + b0.h / 2}, {b0.x, b0.y}, {b0.x + b0.w, b0.y + b0.h + 7}};
  for (const Point p : points) {
    const Box b = t.PieceBox(9);
    t.Turn(t.GroupOf(9), p.x, p.y, 0);
    // A clockwise quarter with y pointing down: the old distance from pivot to bottom edge becomes
    // the distance to the new left edge, and width and height swap. Box {10, 20, 30, 40} about
    // (10, 20) becomes {-30, 20, 40, 30}.
    const Box want{p.x - (b.y + b.h - p.y), p.y + (b.x - p.x), b.h, b.w};
    EXPECT_EQ(t.PieceBox(9), want);
    EXPECT_EQ(GroupOfPiece(t, 9).turn, 1);
    for (int i = 0; i < 3; ++i) t.Turn(t.GroupOf(9), p.x, p.y, 0);
    // Four quarters must restore the origin to the pixel, so rounding may not build up from turn
    // to turn.
    EXPECT_EQ(GroupOfPiece(t, 9).origin, before.origin);
    EXPECT_EQ(GroupOfPiece(t, 9).turn, 0);
  }
  // Without rotation in the options nothing turns.
  FeltTable fixed;
  ASSERT_TRUE(MakeTable(fixed, 1024, 768, 48, NoRotation()));
  fixed.Turn(0, 10, 10, 0);
  EXPECT_EQ(fixed.Value().groups[0].turn, 0);
}

TEST(HitTest, EveryMaskPixelAndNothingOutsideAtEveryTurn) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 640, 480, 48));
  // Counts how often each turn was dealt; the check after the loop makes sure all four were really
  // tried.
  int turns[4] = {};
  for (int32_t g = 0; g < t.GroupCount(); ++g) {
    const Group& group = t.Value().groups[static_cast<size_t>(g)];
    ++turns[group.turn];
    const cutgen::CutPiece& c = t.Cut().pieces[static_cast<size_t>(group.pieces[0])];
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        // Takes the pixel in picture coordinates, turns it, and adds the group's origin to reach
        // the felt.
        const Point f = TurnPixel(group.turn, c.x + x, c.y + y);
        const bool in = c.mask[static_cast<size_t>(y) * c.width + x] != cutgen::kCutOutside;
        // Outside the mask the answer must be no group at all, not another one, because freshly
        // dealt boxes don't overlap.
        ASSERT_EQ(t.HitTest(group.origin.x + f.x, group.origin.y + f.y), in ? g : kNoGroup)
            << "piece " << group.pieces[0] << " pixel " << x << "," << y << " turn " << int(group.turn);
      }
    }
  }
  for (int n : turns) EXPECT_GT(n, 0);
  EXPECT_EQ(t.HitTest(-1, 0), kNoGroup);
  // The felt's size is the first coordinate beyond it on both axes.
  EXPECT_EQ(t.HitTest(t.Value().felt.w, t.Value().felt.h), kNoGroup);
}

TEST(HitTest, TrayGroupsLieAboveTheFelt) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 640, 480, 48, NoRotation()));
  const Box tray = t.Value().trays[0].box;
  // Piece 9 into the tray, then piece 10 on the felt right under its first inside pixel.
  const Box b9 = t.PieceBox(9);
  // Moves by the difference of the two centres, so the piece's centre lands on the tray's centre
  // and Drop puts it in the tray.
  t.Drag(t.GroupOf(9), tray.x + tray.w / 2 - (b9.x + b9.w / 2), tray.y + tray.h / 2 - (b9.y + b9.h / 2));
  EXPECT_TRUE(t.Drop(t.GroupOf(9), 3).trayChanged);
  ASSERT_EQ(GroupOfPiece(t, 9).tray, 0);
  const Box in9 = t.PieceBox(9);
  EXPECT_TRUE(in9.x >= tray.x && in9.y >= tray.y && in9.x + in9.w <= tray.x + tray.w);
  const Point hit{in9.x + in9.w / 2, in9.y + in9.h / 2};
  ASSERT_EQ(t.HitTest(hit.x, hit.y), t.GroupOf(9));
  const Box b10 = t.PieceBox(10);
  t.Drag(t.GroupOf(10), hit.x - (b10.x + b10.w / 2), hit.y - (b10.y + b10.h / 2));
  // Piece 10 is now the topmost on the felt at this point, yet the hit must still find piece 9:
  // the tray wins over the order of the groups.
  t.TakeToTop(t.GroupOf(10));
  EXPECT_EQ(t.HitTest(hit.x, hit.y), t.GroupOf(9));
  // Dragged out of the tray it lies on the felt again, under the group on top.
  EXPECT_TRUE(t.Drag(t.GroupOf(9), 0, 0).trayChanged);
  EXPECT_EQ(GroupOfPiece(t, 9).tray, kNoTray);
  EXPECT_EQ(t.HitTest(hit.x, hit.y), t.GroupOf(10));
}

TEST(Restore, RefusesDamagedStatesAndKeepsTheTable) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48, NoRotation()));
  const Point m = Middle(t);
  PlaceOrigin(t, t.GroupOf(0), m);
  PlaceOrigin(t, t.GroupOf(1), m);
  ASSERT_EQ(t.Drop(t.GroupOf(1), 3).joins, 1);
  // Together with the join above, this gives the good state a group of two pieces and a filled
  // tray, so the damage below has both to work on.
  t.GatherEdges();
  const State good = t.Value();
  // Looked up after GatherEdges, which can change the order of the groups; the damage functions
  // use these indices.
  const int32_t pair = t.GroupOf(0), lone = t.GroupOf(9);

  FeltTable copy;
  ASSERT_TRUE(copy.Restore(good));
  EXPECT_EQ(copy.GroupCount(), 47);
  EXPECT_EQ(copy.Value().groups[static_cast<size_t>(pair)].pieces, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(copy.HitTest(m.x + 5, m.y + 5), t.HitTest(m.x + 5, m.y + 5));

  // Each entry changes a good state so that it breaks the rule it is named after. Tray 1 is out of
  // range because there is one tray, with index 0.
  const std::vector<std::pair<const char*, std::function<void(State&)>>> damage = {
      {"piece missing", [&](State& s) { s.groups.erase(s.groups.begin() + lone); }},
      {"piece twice", [&](State& s) { s.groups[static_cast<size_t>(lone)].pieces = {0, 9}; }},
      {"group not connected",
       [&](State& s) {
         // Piece 0 moves over to piece 9. Every piece still occurs once, so what is wrong is that
         // 0 and 9 don't touch.
         s.groups[static_cast<size_t>(pair)].pieces = {1};
         s.groups[static_cast<size_t>(lone)].pieces = {0, 9};
       }},
      {"pieces out of order", [&](State& s) { s.groups[static_cast<size_t>(pair)].pieces = {1, 0}; }},
      {"empty group", [](State& s) { s.groups.push_back(Group{}); }},
      {"turn 4", [](State& s) { s.groups[3].turn = 4; }},
      {"tray out of range", [](State& s) { s.groups[3].tray = 1; }},
      {"negative tray", [](State& s) { s.groups[3].tray = -2; }},
      {"too many trays", [](State& s) { s.trays.resize(kMaxTrays + 1, s.trays[0]); }},
      {"tray name too long", [](State& s) { s.trays[0].name.assign(64, 'x'); }},
      {"tray without room", [](State& s) { s.trays[0].box.w = 0; }},
      {"origin far away", [](State& s) { s.groups[3].origin.x = 1 << 30; }},
      {"another grid", [](State& s) { s.pieceCount = 500; }},
      {"no cut", [](State& s) { s.pictureW = 5000; }},
      {"grid differs", [](State& s) { s.cols += 1; }},
      {"no felt", [](State& s) { s.felt.w = 0; }},
      {"hints below zero", [](State& s) { s.options.fetchHintsUsed = -1; }},
      {"no groups", [](State& s) { s.groups.clear(); }},
  };
  for (const auto& [name, harm] : damage) {
    State bad = good;
    harm(bad);
    const uint64_t version = copy.Version();
    EXPECT_FALSE(copy.Restore(bad)) << name;
    // The version and groups must be the same as before, so a state has to be checked in full
    // before any of it is taken over.
    EXPECT_EQ(copy.Version(), version) << name;
    EXPECT_EQ(copy.GroupCount(), 47) << name;
    EXPECT_EQ(copy.Value().groups[static_cast<size_t>(pair)].pieces.size(), 2u) << name;
  }
}

TEST(Assembly, Solves1000PiecesUncountedOntoThePlace) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 2560, 1600, 1000));
  // A step of 1048576 pixels is longer than the felt, so travel isn't held to the usual step per
  // tick.
  t.SetFetchStep(1 << 20);
  ASSERT_TRUE(t.ToggleAssembly());
  int ticks = 0;
  TableOutcome last;
  // The limit of 5000 ticks ends the test if the assembly gets stuck. `last` keeps the outcome of
  // the tick that solved the table.
  for (; ticks < 5000 && !t.Solved(); ++ticks) last = t.Tick();
  ASSERT_TRUE(t.Solved()) << t.GroupCount() << " groups left after " << ticks << " ticks";
  EXPECT_TRUE(last.solved);
  EXPECT_FALSE(t.Assembling());
  ASSERT_EQ(t.GroupCount(), 1);
  EXPECT_EQ(t.Value().groups[0].origin, t.Value().place);
  EXPECT_EQ(t.Value().groups[0].turn, 0);
  EXPECT_EQ(t.Value().groups[0].pieces.size(), 1000u);
  // The assembly's own fetches must not use up the player's hints.
  EXPECT_EQ(t.Value().options.fetchHintsUsed, 0);
  const uint64_t played = t.Value().playedMs;
  TableOutcome out;
  // The scene becomes due after kFinishedTicks further ticks, so the outcome of the last one is
  // examined.
  for (int i = 0; i < kFinishedTicks; ++i) out = t.Tick();
  EXPECT_TRUE(out.sceneDue);
  EXPECT_EQ(t.Value().playedMs, played);  // the clock stops with the last join
}

TEST(Hints, FetchTravelsAtMostAStepPerTickThenJoinsAndCounts) {
  FeltTable t;
  Options o;
  o.fetchHintLimit = 1;
  ASSERT_TRUE(MakeTable(t, 2048, 1536, 48, o));
  ASSERT_TRUE(t.FetchHint());
  EXPECT_TRUE(t.Animating());
  EXPECT_EQ(t.Value().options.fetchHintsUsed, 1);
  // After a hint the last group is the one that waits and the one before it travels. Their pieces
  // are remembered, as the indices change with the join.
  const int32_t top = t.GroupCount() - 1;
  const int32_t anchor = t.Value().groups[static_cast<size_t>(top)].pieces[0];
  const int32_t mover = t.Value().groups[static_cast<size_t>(top - 1)].pieces[0];
  EXPECT_EQ(GroupOfPiece(t, mover).turn, GroupOfPiece(t, anchor).turn);
  int ticks = 0;
  while (t.Animating() && ticks < 200) {
    const Point before = GroupOfPiece(t, mover).origin;
    const TableOutcome out = t.Tick();
    ++ticks;
    // The step limit is checked only while the flight goes on; the tick that ends it joins the
    // groups and must report one join.
    if (t.Animating()) {
      const Point after = GroupOfPiece(t, mover).origin;
      EXPECT_LE(std::abs(after.x - before.x), kFetchStep);
      EXPECT_LE(std::abs(after.y - before.y), kFetchStep);
    } else {
      EXPECT_EQ(out.joins, 1);
    }
  }
  EXPECT_GT(ticks, 1);
  EXPECT_EQ(t.GroupOf(mover), t.GroupOf(anchor));
  EXPECT_EQ(t.GroupCount(), 47);
  EXPECT_FALSE(t.FetchHint());  // the one hint is spent
}

TEST(Hints, TurnHintUprightsAndCounts) {
  FeltTable t;
  Options o;
  o.turnHintLimit = 1;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48, o));
  // Looks for the first turned group. The loop has no upper limit and relies on the deal having
  // turned at least one.
  int32_t g = 0;
  while (t.Value().groups[static_cast<size_t>(g)].turn == 0) ++g;
  const Box b = t.GroupBox(g);
  // One hint brings the group upright whatever its turn, and costs one use.
  EXPECT_TRUE(t.TurnHint(g, b.x + b.w / 2, b.y + b.h / 2));
  EXPECT_EQ(t.Value().groups[static_cast<size_t>(g)].turn, 0);
  EXPECT_EQ(t.Value().options.turnHintsUsed, 1);
  EXPECT_FALSE(t.TurnHint(g, 0, 0));

  FeltTable fixed;
  ASSERT_TRUE(MakeTable(fixed, 1024, 768, 48, NoRotation()));
  EXPECT_FALSE(fixed.TurnHint(0, 0, 0));
  EXPECT_EQ(fixed.Value().options.turnHintsUsed, 0);
}

TEST(Solved, OneUprightGroupMovesOntoThePlace) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48));
  State whole = t.Value();
  Group all;
  // Added in rising order, which Restore requires of a group's pieces.
  for (int32_t p = 0; p < 48; ++p) all.pieces.push_back(p);
  // Off the place on purpose, so that the final check shows the group being moved there.
  all.origin = {whole.place.x + 30, whole.place.y - 20};
  all.turn = 1;
  whole.groups = {all};
  ASSERT_TRUE(t.Restore(whole));
  EXPECT_FALSE(t.Tick().solved);  // turned: not yet
  EXPECT_FALSE(t.Solved());
  const Box b = t.GroupBox(0);
  // From turn 1 it takes three quarters to come upright: 2, 3, then 0. The last call's outcome is
  // kept, as that turn solves the table.
  t.Turn(0, b.x + b.w / 2, b.y + b.h / 2, 3);
  t.Turn(0, b.x + b.w / 2, b.y + b.h / 2, 3);
  const TableOutcome out = t.Turn(0, b.x + b.w / 2, b.y + b.h / 2, 3);
  EXPECT_TRUE(out.solved);
  EXPECT_TRUE(t.Solved());
  EXPECT_EQ(t.Value().groups[0].origin, t.Value().place);
}

TEST(Trays, GatherEdgesTakesTheLoneEdgePiecesCornersFirst) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48, NoRotation()));
  const int32_t cols = t.Value().cols, rows = t.Value().rows;
  // Pieces 1 and 2 (both on the top edge) joined: no longer alone.
  const Point m = Middle(t);
  PlaceOrigin(t, t.GroupOf(1), m);
  PlaceOrigin(t, t.GroupOf(2), m);
  ASSERT_EQ(t.Drop(t.GroupOf(2), 3).joins, 1);
  EXPECT_TRUE(t.GatherEdges().trayChanged);

  std::vector<int32_t> inTray;
  for (const Group& g : t.Value().groups) {
    if (g.tray != 0) continue;
    inTray.push_back(g.pieces[0]);
    EXPECT_EQ(g.pieces.size(), 1u);
  }
  // The border of the grid has 2 * (cols + rows) - 4 pieces, each corner counted once, and the
  // joined pair takes away 2. A grid of 8 by 6 would give 24 and then 22.
  ASSERT_EQ(inTray.size(), static_cast<size_t>(2 * (cols + rows) - 4 - 2));
  // Top left, top right, bottom left, bottom right; in a grid of 8 by 6 these would be 0, 7, 40
  // and 47.
  const std::vector<int32_t> corners{0, cols - 1, (rows - 1) * cols, rows * cols - 1};
  EXPECT_EQ(std::vector<int32_t>(inTray.begin(), inTray.begin() + 4), corners);
  for (int32_t p : inTray) {
    const int32_t c = p % cols, r = p / cols;
    EXPECT_TRUE(c == 0 || r == 0 || c == cols - 1 || r == rows - 1) << p;
    EXPECT_TRUE(t.HasEdge(t.GroupOf(p)));
  }
  EXPECT_EQ(GroupOfPiece(t, 1).tray, kNoTray);
  // Laid out inside the tray from its top-left corner, no two overlapping.
  const Box tray = t.Value().trays[0].box;
  const Box first = t.PieceBox(inTray[0]);
  EXPECT_TRUE(first.x > tray.x && first.y > tray.y && first.x < tray.x + 20 && first.y < tray.y + 20);
  for (size_t i = 0; i < inTray.size(); ++i)
    for (size_t j = i + 1; j < inTray.size(); ++j) EXPECT_FALSE(Overlap(t.PieceBox(inTray[i]), t.PieceBox(inTray[j])));
}

TEST(Selection, MostlyInsideMoveAndArrange) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48, NoRotation()));
  const Box b0 = t.PieceBox(0), b5 = t.PieceBox(5);
  // The smallest box that holds both pieces. Others may lie in it too, so the count below is at
  // least 2, not exactly 2.
  const Box around{std::min(b0.x, b5.x), std::min(b0.y, b5.y),
                   std::max(b0.x + b0.w, b5.x + b5.w) - std::min(b0.x, b5.x),
                   std::max(b0.y + b0.h, b5.y + b5.h) - std::min(b0.y, b5.y)};
  const int32_t n = t.Select(around);
  EXPECT_GE(n, 2);
  EXPECT_TRUE(t.IsSelected(t.GroupOf(0)) && t.IsSelected(t.GroupOf(5)));
  // A box only a third inside is left out.
  EXPECT_EQ(t.Select({b0.x, b0.y, b0.w / 3, b0.h}), 0);
  // The narrow selection before this one replaced the first, so the pieces must be selected again
  // before they can be moved.
  t.Select(around);
  t.MoveSelection(10, -10);
  EXPECT_EQ(t.PieceBox(0).x, b0.x + 10);
  EXPECT_EQ(t.PieceBox(5).y, b5.y - 10);
  const Point m = Middle(t);
  t.ArrangeSelection({m.x, m.y, 1000, 1000});
  std::vector<Box> laid;
  for (int32_t g = 0; g < t.GroupCount(); ++g)
    if (t.IsSelected(g)) laid.push_back(t.GroupBox(g));
  // Moving and arranging must leave the selection as it was, with the same number of groups.
  ASSERT_EQ(laid.size(), static_cast<size_t>(n));
  // The selected group with the lowest index is laid at the area's top-left corner.
  EXPECT_EQ(laid[0].x, m.x);
  EXPECT_EQ(laid[0].y, m.y);
  for (size_t i = 0; i < laid.size(); ++i)
    for (size_t j = i + 1; j < laid.size(); ++j) EXPECT_FALSE(Overlap(laid[i], laid[j]));
}

TEST(Versions, AChangeRaisesItsGroupAndTheWhole) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, 1024, 768, 48, NoRotation()));
  // Empties the list of changed boxes, so that what is found later comes from the drag alone.
  t.ClearChanges();
  const uint64_t whole = t.Version(), mine = t.GroupVersion(7), other = t.GroupVersion(8);
  const Box before = t.GroupBox(7);
  t.Drag(7, 5, 5);
  EXPECT_GT(t.Version(), whole);
  EXPECT_GT(t.GroupVersion(7), mine);
  EXPECT_EQ(t.GroupVersion(8), other);
  // A move leaves two boxes, the old place and then the new one, since both need drawing again.
  ASSERT_EQ(t.ChangedBoxes().size(), 2u);
  EXPECT_EQ(t.ChangedBoxes()[0], before);
  EXPECT_EQ(t.ChangedBoxes()[1], t.GroupBox(7));
  const uint64_t tray = t.TrayVersion();
  t.GatherEdges();
  EXPECT_GT(t.TrayVersion(), tray);
}

}  // namespace
