// The tray: its zones and the drags they start, the size limit, shrinking, taking groups in, and
// what it draws.
#include "puzzle/piece_tray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/globals.h"
#include "gfx/blit.h"
#include "platform/headless/headless_backend.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "puzzle_test_util.h"

using namespace puzzle_test;

namespace {

class TrayTest : public testing::Test {
 protected:
  TrayTest() : tray(loose, &looseCount) { SetPlatform(&backend); }
  ~TrayTest() override {
    for (int i = 0; i < looseCount; ++i) delete loose[i];
    SetPlatform(nullptr);
  }

  // What the play screen does with the tray on each event.
  Piece* Hit(EventType type, int x, int y) {
    if (type == EventType::ButtonUp) tray.EndDrag();
    if (type == EventType::PointerMove && tray.FollowDrag(x, y)) return &tray;
    Piece* hit = tray.HitTest(x, y, TestPalette());
    if (type == EventType::ButtonDown && hit == &tray) tray.StartDrag(x, y);
    return hit;
  }
  // A single 20 x 20 piece with its box at (x, y).
  static Piece* Box(int x, int y, uint8_t id = 1) {
    PieceToMake s;
    s.id = id;
    s.x = x;
    s.y = y;
    s.w = 20;
    s.h = 20;
    s.refX = 10;
    s.refY = 10;
    return MakePiece(s);
  }

  HeadlessBackend backend;
  Piece* loose[PieceTray::kCapacity] = {};
  int32_t looseCount = 0;
  PieceTray tray;  // x 100, y 120, 600 x 400: body 100..699 by 120..519
};

TEST_F(TrayTest, APressPicksTheZoneAndItsPointer) {
  struct Case {
    int x, y;
    int32_t zone;
    Cursor cursor;
  };
  const Case cases[] = {
      {400, 300, PieceTray::kZoneBody, Cursor::Move},
      {100, 300, 4, Cursor::SizeWE},  // the first body column is the left edge
      {98, 300, 4, Cursor::SizeWE},
      {699, 300, 2, Cursor::SizeWE},
      {400, 118, 1, Cursor::SizeNS},
      {400, 521, 3, Cursor::SizeNS},
      {99, 119, 5, Cursor::SizeNWSE},
      {700, 120, 6, Cursor::SizeNESW},
      {701, 521, 7, Cursor::SizeNWSE},
      {100, 519, 8, Cursor::SizeNESW},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    backend.SetCursor(Cursor::Arrow);
    EXPECT_EQ(Hit(EventType::ButtonDown, c.x, c.y), &tray);
    EXPECT_EQ(tray.zone, c.zone);
    EXPECT_TRUE(tray.tracking);
    EXPECT_EQ(backend.LastCursor(), c.cursor);
    EXPECT_EQ(Hit(EventType::ButtonUp, c.x, c.y), &tray);
    EXPECT_FALSE(tray.tracking);
    EXPECT_EQ(tray.zone, 0);
    EXPECT_EQ(backend.LastCursor(), Cursor::Arrow);
  }
  EXPECT_EQ(Hit(EventType::ButtonDown, 97, 300), nullptr);
  EXPECT_FALSE(tray.tracking);
  EXPECT_EQ(Hit(EventType::ButtonDown, 702, 522), nullptr);
}

TEST_F(TrayTest, EdgeDragsStopAtAWidthOf101) {
  Hit(EventType::ButtonDown, 699, 300);
  Hit(EventType::PointerMove, 699 - 499, 300);  // 101 wide: taken
  EXPECT_EQ(tray.rect.width, 101);
  Hit(EventType::PointerMove, 199, 300);  // 100 wide: refused, the pointer still moves on
  EXPECT_EQ(tray.rect.width, 101);
  Hit(EventType::PointerMove, 200, 300);
  EXPECT_EQ(tray.rect.width, 102);
  Hit(EventType::ButtonUp, 200, 300);

  // The top-left corner moves the tray's x and y with it.
  tray.rect = Placement{100, 120, 0, 0, 600, 400};
  const Placement before = tray.rect;
  Hit(EventType::ButtonDown, before.x - 1, before.y - 1);
  Hit(EventType::PointerMove, before.x + 9, before.y + 4);
  EXPECT_EQ(tray.rect.x, before.x + 10);
  EXPECT_EQ(tray.rect.width, before.width - 10);
  EXPECT_EQ(tray.rect.y, before.y + 5);
  EXPECT_EQ(tray.rect.height, before.height - 5);
  Hit(EventType::ButtonUp, 0, 0);
  Hit(EventType::PointerMove, 0, 0);  // no longer tracking
  EXPECT_EQ(tray.rect.x, before.x + 10);
}

TEST_F(TrayTest, TheBodyDragMovesEveryGroupAlong) {
  tray.InsertFirst(Box(200, 200));
  Hit(EventType::ButtonDown, 400, 150);
  Hit(EventType::PointerMove, 350, 170);
  EXPECT_EQ(tray.rect.x, 50);
  EXPECT_EQ(tray.rect.y, 140);
  EXPECT_EQ(tray.list[0]->shape->x, 150);
  EXPECT_EQ(tray.list[0]->bounds.y, 220);
}

TEST_F(TrayTest, MovedOrResizedPastTheFrameTheTrayStaysOnTheTable) {
  struct Case {
    const char* what;
    int fromX, fromY, toX, toY;
    Placement expected;
  };
  // The table is 40..791 by 28..591; the tray's two-pixel frame stays on it too.
  const Case cases[] = {
      {"body to the top left", 400, 300, 0, 0, {42, 30, 0, 0, 600, 400}},
      {"body to the bottom right", 400, 300, 799, 599, {190, 190, 0, 0, 600, 400}},
      {"body to the top right", 400, 300, 799, 0, {190, 30, 0, 0, 600, 400}},
      {"body to the bottom left", 400, 300, 0, 599, {42, 190, 0, 0, 600, 400}},
      {"left edge", 100, 300, 0, 300, {42, 120, 0, 0, 658, 400}},
      {"right edge", 699, 300, 799, 300, {100, 120, 0, 0, 690, 400}},
      {"top edge", 400, 118, 400, 0, {100, 30, 0, 0, 600, 490}},
      {"bottom edge", 400, 521, 400, 599, {100, 120, 0, 0, 600, 470}},
      {"top-left corner", 99, 119, 0, 0, {42, 30, 0, 0, 658, 490}},
      {"top-right corner", 700, 120, 799, 0, {100, 30, 0, 0, 690, 490}},
      {"bottom-right corner", 701, 521, 799, 599, {100, 120, 0, 0, 690, 470}},
      {"bottom-left corner", 100, 519, 0, 599, {42, 120, 0, 0, 658, 470}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tray.rect = Placement{100, 120, 0, 0, 600, 400};
    Hit(EventType::ButtonDown, c.fromX, c.fromY);
    // In steps, as a pointer goes, and on past the screen's edge.
    for (int i = 1; i <= 4; ++i) Hit(EventType::PointerMove, c.fromX + (c.toX - c.fromX) * i / 4, c.fromY + (c.toY - c.fromY) * i / 4);
    Hit(EventType::ButtonUp, c.toX, c.toY);
    const Placement& r = tray.rect;
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
  // A tray that lies over the frame (as an older save may hold it) comes back on its next move.
  tray.rect = Placement{10, 5, 0, 0, 300, 200};
  Hit(EventType::ButtonDown, 100, 100);
  Hit(EventType::PointerMove, 101, 100);
  EXPECT_EQ(tray.rect.x, 42);
  EXPECT_EQ(tray.rect.y, 30);
  Hit(EventType::ButtonUp, 101, 100);
}

TEST_F(TrayTest, ShrinkingDropsExactlyTheGroupsWhollyOutside) {
  Piece* active = Box(10, 10, 9);
  loose[0] = active;
  looseCount = 1;
  Piece* farRight = Box(650, 200, 1);
  Piece* touching = Box(580, 300, 2);  // its last column is x 599
  Piece* lower = Box(620, 400, 3);
  Piece* inside = Box(300, 300, 4);
  tray.InsertFirst(inside);
  tray.InsertFirst(lower);
  tray.InsertFirst(touching);
  tray.InsertFirst(farRight);  // list: farRight, touching, lower, inside

  // Growing first drops nothing.
  Hit(EventType::ButtonDown, 699, 300);
  Hit(EventType::PointerMove, 750, 300);
  EXPECT_EQ(tray.count, 4);
  // Now the right edge to x 599.
  Hit(EventType::PointerMove, 599, 300);
  Hit(EventType::ButtonUp, 599, 300);
  EXPECT_EQ(tray.rect.x + tray.rect.width - 1, 599);
  ASSERT_EQ(tray.count, 2);
  EXPECT_EQ(tray.list[0], touching);
  EXPECT_EQ(tray.list[1], inside);
  ASSERT_EQ(looseCount, 3);
  EXPECT_EQ(loose[0], active);
  EXPECT_EQ(loose[1], farRight);  // the lowest list position ends up first behind the active group
  EXPECT_EQ(loose[2], lower);
}

TEST_F(TrayTest, AGroupIsTakenInWhenHalfItsPiecesLieInside) {
  struct Case {
    int inside;  // of four pieces in a row
    bool taken;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
    SCOPED_TRACE(c.inside);
    // Reference points at x + 10 + 20 i; the body's left edge is x 100, strictly inside from 101.
    const int x = 100 - 20 * (4 - c.inside);
    Piece* group = MakeRowGroup(4, 0, x, 200);
    loose[0] = group;
    looseCount = 1;
    EXPECT_EQ(tray.Adopt(group), c.taken);
    if (c.taken) {
      EXPECT_EQ(looseCount, 0);
      EXPECT_EQ(tray.list[0], group);
      EXPECT_EQ(tray.Remove(group), group);
      delete group;
    } else {
      EXPECT_EQ(looseCount, 1);
      EXPECT_EQ(tray.count, 0);
    }
    for (int i = 0; i < looseCount; ++i) delete loose[i];
    looseCount = 0;
  }
}

TEST_F(TrayTest, DrawsBodyFrameCornersAndTheFirstGroupOnTop) {
  std::vector<uint16_t> surface(kScreenWidth * kScreenHeight, 0);
  SetDrawSurface(surface.data());
  tray.SetColours(0x1111, 0x2222, 0x3333);
  tray.InsertFirst(Box(300, 300, 1));
  tray.InsertFirst(MakePieceWith(PieceToMake{2, 305, 305, 20, 20, 10, 10, {}}, [](size_t) { return uint8_t{7}; }));
  tray.Draw(TestPalette());
  auto at = [&](int x, int y) { return surface[static_cast<size_t>(y) * kScreenWidth + x]; };
  EXPECT_EQ(at(400, 400), 0x1111);
  EXPECT_EQ(at(101, 118), 0x2222);
  EXPECT_EQ(at(699, 521), 0x3333);  // the corner squares overlap the body's corner pixels
  EXPECT_EQ(at(98, 118), 0x3333);
  EXPECT_EQ(at(97, 300), 0);
  EXPECT_EQ(at(302, 302), TestPalette()[2]);
  EXPECT_EQ(at(310, 310), TestPalette()[7]);
  // A tray group is hit before the tray, position 0 first.
  EXPECT_EQ(Hit(EventType::ButtonDown, 310, 310), tray.list[0]);
  EXPECT_FALSE(tray.tracking);
  SetDrawSurface(nullptr);
}

}  // namespace
