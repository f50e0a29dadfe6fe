// The player's trays and the preview: made (eight at most), named, moved, sized, scrolled,
// emptied and closed, made from a selection, drops into the tray under them; every result a state
// the table takes back. The preview shown, moved and magnified within its bounds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "felt/felt_check.h"
#include "felt_fixture.h"

namespace {

using namespace felt;
using felt_test::MakeTable;
using felt_test::NoRotation;
using felt_test::Overlap;

constexpr int kW = 400, kH = 300, kCount = 48;

bool Inside(const Box& outer, const Box& b) {
  return b.x >= outer.x && b.y >= outer.y && b.x + b.w <= outer.x + outer.w && b.y + b.h <= outer.y + outer.h;
}

// The state passes the table's own checks, as a save read back would.
void ExpectRestorable(const FeltTable& t) {
  FeltTable again;
  EXPECT_TRUE(again.Restore(t.Value()));
}

std::vector<int32_t> GroupsIn(const FeltTable& t, int32_t tray) {
  std::vector<int32_t> out;
  for (int32_t g = 0; g < t.GroupCount(); ++g)
    if (t.Value().groups[static_cast<size_t>(g)].tray == tray) out.push_back(g);
  return out;
}

// Drops the group's centre onto (x, y).
void DropAt(FeltTable& t, int32_t g, int32_t x, int32_t y) {
  const Box b = t.GroupBox(g);
  t.Drag(g, x - (b.x + b.w / 2), y - (b.y + b.h / 2));
  t.Drop(g, 0);
}

TEST(Trays, MadeUpToEightEachFittedOntoTheFeltAndTheNinthRefused) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  const Box f = t.Value().felt;
  const int32_t least = t.MinTraySide();
  const struct {
    const char* what;
    Box box;
    Box expected;
  } cases[] = {
      {"as asked", {10, 10, 200, 150}, {10, 10, 200, 150}},
      {"too small", {10, 10, 3, 2}, {10, 10, least, least}},
      {"off the felt's right and bottom", {f.w - 50, f.h - 50, 200, 150}, {f.w - 200, f.h - 150, 200, 150}},
      {"before its left and top", {-500, -7, 200, 150}, {0, 0, 200, 150}},
      {"bigger than the felt", {-10, -10, f.w + 100, f.h + 100}, f},
      {"no size", {40, 40, 0, -5}, {40, 40, least, least}},
      {"far off", {kMaxCoordinate, kMaxCoordinate, 100, 100}, {f.w - 100, f.h - 100, 100, 100}},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(t.MakeTray(c.box, c.what)) << c.what;
    EXPECT_EQ(t.Value().trays.back().box, c.expected) << c.what;
    EXPECT_EQ(t.Value().trays.back().name, c.what);
  }
  ASSERT_EQ(t.Value().trays.size(), 8u);  // the first, made with the table, and seven
  const State before = t.Value();
  EXPECT_FALSE(t.MakeTray({10, 10, 200, 150}, "ninth"));
  EXPECT_EQ(t.Value().trays.size(), 8u);
  EXPECT_EQ(t.Value().trays.back().name, before.trays.back().name);
  ExpectRestorable(t);
}

TEST(Trays, NamesAreValidUtf8WithoutControlsCutAtACharacter) {
  const std::string a62(62, 'a');
  const struct {
    std::string given, kept;
  } cases[] = {
      {"Edges", "Edges"},
      {"Sky \xE2\x98\x81 blue", "Sky \xE2\x98\x81 blue"},
      {"a\nb\tc\x7F" "d", "abcd"},
      {"C1 \xC2\x85" "control", "C1 control"},
      {a62 + "\xC3\xA4", a62},                              // a two-byte character past 63 bytes
      {std::string(63, 'x') + "y", std::string(63, 'x')},
      {[] { std::string s; for (int i = 0; i < 22; ++i) s += "\xE7\xA9\xBA"; return s; }(),
       [] { std::string s; for (int i = 0; i < 21; ++i) s += "\xE7\xA9\xBA"; return s; }()},
      {"cut \xE7\xA9", "cut "},                             // a character's start at the end
      {"stray \x80 and \xFF bytes", "stray  and  bytes"},
      {"overlong \xC0\xAF and surrogate \xED\xA0\x80", "overlong  and surrogate "},
      {"\xF0\x9F\x99\x82 four", "\xF0\x9F\x99\x82 four"},
  };
  for (const auto& c : cases) EXPECT_EQ(CleanTrayName(c.given), c.kept) << c.given;

  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  EXPECT_TRUE(t.RenameTray(0, a62 + "\xC3\xA4 more"));
  EXPECT_EQ(t.Value().trays[0].name, a62);
  EXPECT_FALSE(t.RenameTray(0, a62)) << "the same name changes nothing";
  EXPECT_FALSE(t.RenameTray(1, "none there"));
  ExpectRestorable(t);
}

TEST(Trays, MovedAndResizedKeepTheirGroupsLaidOutInside) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.GatherEdges().trayChanged);
  const std::vector<int32_t> held = GroupsIn(t, 0);
  ASSERT_GT(held.size(), 10u);
  const Box was = t.Value().trays[0].box;
  const Box g0 = t.GroupBox(held[0]);
  ASSERT_TRUE(t.MoveTray(0, -40, 25));
  EXPECT_EQ(t.Value().trays[0].box, (Box{was.x - 40, was.y + 25, was.w, was.h}));
  EXPECT_EQ(t.GroupBox(held[0]), (Box{g0.x - 40, g0.y + 25, g0.w, g0.h}));
  // Far off, it stops at the felt's edge.
  EXPECT_TRUE(t.MoveTray(0, 1 << 30, 1 << 30));
  const Box f = t.Value().felt, at = t.Value().trays[0].box;
  EXPECT_EQ(at.x + at.w, f.w);
  EXPECT_EQ(at.y + at.h, f.h);
  EXPECT_FALSE(t.MoveTray(0, 5, 5)) << "already against the corner";

  // Narrower and taller: the rows run again within its new width.
  const int32_t least = t.MinTraySide();
  ASSERT_TRUE(t.ResizeTray(0, {20, 20, least + 10, f.h - 40}));
  const Box narrow = t.Value().trays[0].box;
  for (int32_t g : GroupsIn(t, 0)) {
    const Box b = t.GroupBox(g);
    EXPECT_GE(b.x, narrow.x);
    EXPECT_LE(b.x + b.w, narrow.x + narrow.w);
  }
  ASSERT_TRUE(t.ResizeTray(0, {20, 20, 1, 1}));
  EXPECT_EQ(t.Value().trays[0].box, (Box{20, 20, least, least}));
  EXPECT_FALSE(t.ResizeTray(3, {20, 20, 100, 100}));
  ExpectRestorable(t);
}

TEST(Trays, ScrollWithinWhatTheGroupsNeedAndEdgesOnlyHidesTheRest) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.GatherEdges().trayChanged);
  const int32_t least = t.MinTraySide();
  ASSERT_TRUE(t.ResizeTray(0, {20, 20, 3 * least, least + 20}));
  const int32_t limit = t.TrayScrollLimit(0);
  ASSERT_GT(limit, 0);
  EXPECT_FALSE(t.ScrollTray(0, -1)) << "at the top already";
  EXPECT_TRUE(t.ScrollTray(0, 1 << 30));
  EXPECT_EQ(t.Value().trays[0].scroll, limit);
  EXPECT_FALSE(t.ScrollTray(0, 1));
  EXPECT_TRUE(t.ScrollTray(0, -(1 << 30)));
  EXPECT_EQ(t.Value().trays[0].scroll, 0);
  // Big enough, it has nothing to scroll.
  ASSERT_TRUE(t.ResizeTray(0, t.Value().felt));
  EXPECT_EQ(t.TrayScrollLimit(0), 0);
  EXPECT_FALSE(t.ScrollTray(0, 1));

  // An inside piece in an edges-only tray is neither laid out nor hit.
  int32_t inner = kNoGroup;
  for (int32_t g = 0; g < t.GroupCount() && inner == kNoGroup; ++g)
    if (!t.HasEdge(g)) inner = g;
  ASSERT_NE(inner, kNoGroup);
  const int32_t piece = t.Value().groups[static_cast<size_t>(inner)].pieces[0];
  const Box tray = t.Value().trays[0].box;
  DropAt(t, inner, tray.x + tray.w / 2, tray.y + tray.h / 2);
  const int32_t g = t.GroupOf(piece);
  ASSERT_EQ(t.Value().groups[static_cast<size_t>(g)].tray, 0);
  const Box b = t.GroupBox(g);
  const int32_t cx = b.x + b.w / 2, cy = b.y + b.h / 2;
  EXPECT_EQ(t.HitTest(cx, cy), g);
  ASSERT_TRUE(t.SetTrayEdgesOnly(0, true));
  EXPECT_FALSE(t.SetTrayEdgesOnly(0, true));
  EXPECT_NE(t.HitTest(cx, cy), g);
  ASSERT_TRUE(t.SetTrayEdgesOnly(0, false));
  ExpectRestorable(t);
}

// The pieces' groups on the felt, apart from every other group and from every tray.
void ExpectApartOnTheFelt(const FeltTable& t, const std::vector<int32_t>& pieces) {
  const State& s = t.Value();
  for (int32_t p : pieces) {
    const int32_t a = t.GroupOf(p);
    ASSERT_EQ(s.groups[static_cast<size_t>(a)].tray, kNoTray) << p;
    const Box b = t.GroupBox(a);
    EXPECT_TRUE(Inside(s.felt, b)) << p;
    for (const Tray& tray : s.trays) EXPECT_FALSE(Overlap(b, tray.box)) << p;
    for (int32_t c = 0; c < t.GroupCount(); ++c) {
      if (c == a || s.groups[static_cast<size_t>(c)].tray != kNoTray) continue;
      EXPECT_FALSE(Overlap(b, t.GroupBox(c))) << p << " " << c;
    }
  }
}

TEST(Trays, EmptiedBesideTheTrayWithoutOverlap) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.GatherEdges().trayChanged);
  std::vector<int32_t> pieces;
  for (int32_t g : GroupsIn(t, 0)) pieces.push_back(t.Value().groups[static_cast<size_t>(g)].pieces[0]);
  const size_t held = pieces.size();
  ASSERT_GT(held, 10u);
  const Box tray = t.Value().trays[0].box;
  ASSERT_TRUE(t.EmptyTray(0).trayChanged);
  EXPECT_TRUE(GroupsIn(t, 0).empty());
  EXPECT_EQ(t.Value().trays.size(), 1u);
  ExpectApartOnTheFelt(t, pieces);
  // Beside it: each within a few piece widths of it.
  const int32_t reach = 4 * t.MinTraySide();
  const Box near{tray.x - reach, tray.y - reach, tray.w + 2 * reach, tray.h + 2 * reach};
  int32_t close = 0;
  for (int32_t g = 0; g < t.GroupCount(); ++g) close += Overlap(t.GroupBox(g), near);
  EXPECT_GE(close, static_cast<int32_t>(held));
  EXPECT_FALSE(t.EmptyTray(0).trayChanged) << "nothing left in it";
  EXPECT_FALSE(t.EmptyTray(1).trayChanged);
  ExpectRestorable(t);
}

TEST(Trays, ClosedPutsItsGroupsOnTheFeltAndRenumbersTheOthers) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.MakeTray({10, 10, 150, 120}, "one"));
  ASSERT_TRUE(t.MakeTray({10, 200, 150, 120}, "two"));
  // Two groups into each of trays 1 and 2, one into 0.
  const int32_t pieces[] = {5, 6, 17, 18, 30};
  const int32_t into[] = {1, 1, 2, 2, 0};
  for (int k = 0; k < 5; ++k) {
    const Box tray = t.Value().trays[static_cast<size_t>(into[k])].box;
    DropAt(t, t.GroupOf(pieces[k]), tray.x + tray.w / 2, tray.y + tray.h / 2);
    ASSERT_EQ(t.Value().groups[static_cast<size_t>(t.GroupOf(pieces[k]))].tray, into[k]) << k;
  }
  ASSERT_TRUE(t.CloseTray(1).trayChanged);
  ASSERT_EQ(t.Value().trays.size(), 2u);
  EXPECT_EQ(t.Value().trays[1].name, "two");
  const auto trayOf = [&](int32_t p) { return t.Value().groups[static_cast<size_t>(t.GroupOf(p))].tray; };
  EXPECT_EQ(trayOf(5), kNoTray);
  EXPECT_EQ(trayOf(6), kNoTray);
  EXPECT_EQ(trayOf(17), 1);
  EXPECT_EQ(trayOf(18), 1);
  EXPECT_EQ(trayOf(30), 0);
  ExpectApartOnTheFelt(t, {5, 6});
  ExpectRestorable(t);
  // What the renumbered tray holds is hit there still.
  const Box b = t.PieceBox(17);
  EXPECT_TRUE(Inside(t.Value().trays[1].box, b));
  EXPECT_FALSE(t.CloseTray(2).trayChanged);
}

TEST(Trays, AGroupDroppedOverEachOfThreeGoesIntoThatOne) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.MakeTray({10, 10, 150, 120}, "one"));
  ASSERT_TRUE(t.MakeTray({200, 10, 150, 120}, "two"));
  for (int32_t k = 0; k < 3; ++k) {
    const Box tray = t.Value().trays[static_cast<size_t>(k)].box;
    const int32_t piece = 10 + k;
    DropAt(t, t.GroupOf(piece), tray.x + tray.w / 2, tray.y + tray.h / 2);
    EXPECT_EQ(t.Value().groups[static_cast<size_t>(t.GroupOf(piece))].tray, k);
    EXPECT_TRUE(Inside(tray, t.PieceBox(piece))) << k;
    EXPECT_EQ(t.TrayGroupCount(k), 1);
  }
  // Over two that overlap it goes into the one drawn on top, and only that one's groups are hit.
  const Box under = t.Value().trays[1].box;
  ASSERT_TRUE(t.MakeTray({under.x + 20, under.y, under.w, under.h}, "over"));
  const Box over = t.Value().trays[3].box;
  DropAt(t, t.GroupOf(20), over.x + 10, over.y + over.h / 2);
  EXPECT_EQ(t.Value().groups[static_cast<size_t>(t.GroupOf(20))].tray, 3);
  const Box in1 = t.PieceBox(11);  // tray 1's group, now partly under tray 3
  ASSERT_GT(in1.x + in1.w, over.x + 10);
  for (int32_t y = in1.y; y < in1.y + in1.h; ++y)
    for (int32_t x = std::max(in1.x, over.x); x < in1.x + in1.w; ++x) EXPECT_NE(t.HitTest(x, y), t.GroupOf(11));
}

TEST(Trays, MadeFromASelectionAtTheNearestMargin) {
  const struct {
    const char* what;
    int side;  // 0 left, 1 right, 2 top, 3 bottom
  } cases[] = {{"left", 0}, {"right", 1}, {"top", 2}, {"bottom", 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FeltTable t;
    ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
    EXPECT_FALSE(t.MakeTrayFromSelection().trayChanged) << "nothing selected";
    const State& s = t.Value();
    const Box f = s.felt;
    // A strip along that edge, short of the corners so that it is nearest.
    const int32_t dx = f.w / 4, dy = f.h / 5;
    const Box strip = c.side == 0   ? Box{0, dy, dx, f.h - 2 * dy}
                      : c.side == 1 ? Box{f.w - dx, dy, dx, f.h - 2 * dy}
                      : c.side == 2 ? Box{dx, 0, f.w - 2 * dx, dy}
                                    : Box{dx, f.h - dy, f.w - 2 * dx, dy};
    const int32_t chosen = t.Select(strip);
    ASSERT_GT(chosen, 0);
    std::vector<int32_t> pieces;
    for (int32_t g = 0; g < t.GroupCount(); ++g)
      if (t.IsSelected(g)) pieces.push_back(s.groups[static_cast<size_t>(g)].pieces[0]);
    ASSERT_TRUE(t.MakeTrayFromSelection().trayChanged);
    ASSERT_EQ(s.trays.size(), 2u);
    const Box tray = s.trays[1].box;
    EXPECT_EQ(t.TrayGroupCount(1), chosen);
    EXPECT_EQ(t.SelectionCount(), 0);
    // All in view, unless the margin had no room that long beside the first tray.
    const bool scrolls = t.TrayScrollLimit(1) > 0;
    EXPECT_EQ(scrolls, c.side == 1);
    for (int32_t p : pieces) {
      EXPECT_EQ(s.groups[static_cast<size_t>(t.GroupOf(p))].tray, 1);
      if (!scrolls) {
        EXPECT_TRUE(Inside(tray, t.PieceBox(p))) << "piece " << p;
      }
    }
    const Box place{s.place.x, s.place.y, s.pictureW, s.pictureH};
    EXPECT_FALSE(Overlap(tray, place));
    EXPECT_FALSE(Overlap(tray, s.trays[0].box));
    const bool inMargin = c.side == 0   ? tray.x + tray.w <= place.x
                          : c.side == 1 ? tray.x >= place.x + place.w
                          : c.side == 2 ? tray.y + tray.h <= place.y
                                        : tray.y >= place.y + place.h;
    EXPECT_TRUE(inMargin);
    ExpectRestorable(t);
  }
}

TEST(Trays, FromASelectionRefusedWhenEightAreThere) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  for (int k = 1; k < kMaxTrays; ++k) ASSERT_TRUE(t.MakeTray({10, 10, 100, 100}, "t"));
  ASSERT_GT(t.Select(t.Value().felt), 0);
  EXPECT_FALSE(t.MakeTrayFromSelection().trayChanged);
  EXPECT_EQ(t.Value().trays.size(), static_cast<size_t>(kMaxTrays));
  EXPECT_TRUE(GroupsIn(t, kMaxTrays - 1).empty());
}

TEST(Trays, GatherEdgesMakesATrayWhenThereIsNone) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.CloseTray(0).trayChanged);
  ASSERT_TRUE(t.Value().trays.empty());
  ASSERT_TRUE(t.GatherEdges().trayChanged);
  ASSERT_EQ(t.Value().trays.size(), 1u);
  const int32_t cols = t.Value().cols, rows = t.Value().rows;
  EXPECT_EQ(GroupsIn(t, 0).size(), static_cast<size_t>(2 * (cols + rows) - 4));
  for (int32_t g : GroupsIn(t, 0)) EXPECT_TRUE(t.HasEdge(g));
  ExpectRestorable(t);
}

// --- The preview.

TEST(Preview, FirstShownInTheTopRightCornerAtThePicturesAspectAndKeptInTheWindow) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.ShowPreview(true, 1000, 700));
  const Preview& p = t.Value().preview;
  EXPECT_TRUE(p.shown);
  EXPECT_EQ(p.box.w, 200);
  EXPECT_EQ(p.box.h, 150);
  EXPECT_EQ(p.box.x + p.box.w, 1000 - 8);
  EXPECT_EQ(p.box.y, 8);
  EXPECT_FALSE(t.ShowPreview(true, 1000, 700));
  const struct {
    int32_t dx, dy;
    Box expected;
  } moves[] = {
      {-100, 50, {692, 58, 200, 150}},
      {-10000, 0, {0, 58, 200, 150}},
      {0, 1 << 30, {0, 550, 200, 150}},
      {1 << 30, -(1 << 30), {800, 0, 200, 150}},
  };
  for (const auto& m : moves) {
    t.MovePreview(m.dx, m.dy, 1000, 700);
    EXPECT_EQ(t.Value().preview.box, m.expected) << m.dx << "," << m.dy;
  }
  // Hidden it keeps its place; shown in a smaller window it is moved in.
  ASSERT_TRUE(t.ShowPreview(false, 1000, 700));
  EXPECT_FALSE(t.MovePreview(-5, 0, 1000, 700));
  ASSERT_TRUE(t.ShowPreview(true, 600, 400));
  EXPECT_EQ(t.Value().preview.box, (Box{400, 0, 200, 150}));
}

TEST(Preview, MagnifiedOneToFourTimesAboutThePointUnderTheWheel) {
  FeltTable t;
  ASSERT_TRUE(MakeTable(t, kW, kH, kCount, NoRotation()));
  ASSERT_TRUE(t.ShowPreview(true, 1000, 700));
  const Box box = t.Value().preview.box;  // 200 x 150, a 400 x 300 picture at half
  EXPECT_FALSE(t.MagnifyPreview(1, box.x - 1, box.y)) << "outside it";
  const struct {
    int32_t notches;
    int32_t magnify;
  } steps[] = {{2, 2048}, {10, 4096}, {-2, 2048}, {-10, 1024}, {4, 4096}};
  for (const auto& s : steps) {
    t.MagnifyPreview(s.notches, box.x + box.w / 2, box.y + box.h / 2);
    EXPECT_EQ(t.Value().preview.magnify, s.magnify) << s.notches;
    EXPECT_EQ(t.Value().preview.centre, (Point{512, 512})) << "about the centre it stays";
  }
  t.MagnifyPreview(-8, box.x, box.y);
  // At 2x about the point a quarter of the way in, that picture point stays under it.
  const int32_t x = box.x + box.w / 4, y = box.y + box.h / 4;
  ASSERT_TRUE(t.MagnifyPreview(2, x, y));
  const Preview& p = t.Value().preview;
  EXPECT_EQ(p.magnify, 2048);
  // Under (x, y) at 1x: a quarter of the picture; at 2x it lies box.w / 4 left of the centre,
  // which is an eighth of the picture there: the centre at 3/8.
  EXPECT_NEAR(p.centre.x, 384, 4);
  EXPECT_NEAR(p.centre.y, 384, 4);
  // About the top-left corner the picture point there stays: an eighth in, at 4x.
  ASSERT_TRUE(t.MagnifyPreview(2, box.x, box.y));
  EXPECT_NEAR(t.Value().preview.centre.x, 256, 4);
  EXPECT_NEAR(t.Value().preview.centre.y, 256, 4);
  ASSERT_TRUE(t.MagnifyPreview(-4, box.x, box.y));
  EXPECT_EQ(t.Value().preview.centre, (Point{512, 512})) << "at 1x it shows the whole picture";
  ASSERT_TRUE(t.MagnifyPreview(4, box.x, box.y));
  EXPECT_EQ(t.Value().preview.centre, (Point{128, 128}));
  // Reduced about the far corner, the part shown stops at the picture's edge.
  ASSERT_TRUE(t.MagnifyPreview(-2, box.x + box.w - 1, box.y + box.h - 1));
  EXPECT_EQ(t.Value().preview.magnify, 2048);
  EXPECT_EQ(t.Value().preview.centre, (Point{256, 256}));
  ExpectRestorable(t);
}

}  // namespace
