// The tray: its zones and the drags the play screen starts on them, the size limit, shrinking,
// taking groups in, and what it draws.
#include "puzzle/piece_tray.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app_fixture.h"
#include "gfx/blit.h"
#include "platform/events.h"
#include "platform/platform.h"
#include "puzzle/table_view.h"
#include "puzzle_test_util.h"

using namespace puzzle_test;

namespace {

// A single 20 x 20 piece with its box at (x, y).
Piece* Box(int x, int y, uint8_t id = 1) {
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

// The tray on a table with no groups on it; the play screen drives its drags.
class TrayTest : public AppTest {
 protected:
  void Hit(const Event& e) { Send(e, e.x, e.y); }
  const PieceTray& tray() const { return app.table().Tray(); }
  const Placement& rect() const { return app.table().Tray().Rect(); }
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
    EXPECT_EQ(tray().ZoneAt(c.x, c.y), c.zone);
    backend.SetCursor(Cursor::Arrow);
    Hit(Event::Down(MouseButton::Left, c.x, c.y));
    EXPECT_TRUE(app.play().TrayTracking());
    EXPECT_EQ(backend.LastCursor(), c.cursor);
    Hit(Event::Up(MouseButton::Left, c.x, c.y));
    EXPECT_FALSE(app.play().TrayTracking());
    EXPECT_EQ(backend.LastCursor(), Cursor::Arrow);
  }
  for (const auto& outside : {std::pair{97, 300}, std::pair{702, 522}}) {
    EXPECT_EQ(tray().ZoneAt(outside.first, outside.second), 0);
    Hit(Event::Down(MouseButton::Left, outside.first, outside.second));
    EXPECT_FALSE(app.play().TrayTracking());
  }
}

TEST_F(TrayTest, EdgeDragsStopAtAWidthOf101) {
  Hit(Event::Down(MouseButton::Left, 699, 300));
  Hit(Event::Move(699 - 499, 300));  // 101 wide: taken
  EXPECT_EQ(rect().width, 101);
  Hit(Event::Move(199, 300));  // 100 wide: refused, the pointer still moves on
  EXPECT_EQ(rect().width, 101);
  Hit(Event::Move(200, 300));
  EXPECT_EQ(rect().width, 102);
  Hit(Event::Up(MouseButton::Left, 200, 300));

  // The top-left corner moves the tray's x and y with it.
  app.table().PlaceTray(Placement{100, 120, 0, 0, 600, 400});
  const Placement before = rect();
  Hit(Event::Down(MouseButton::Left, before.x - 1, before.y - 1));
  Hit(Event::Move(before.x + 9, before.y + 4));
  EXPECT_EQ(rect().x, before.x + 10);
  EXPECT_EQ(rect().width, before.width - 10);
  EXPECT_EQ(rect().y, before.y + 5);
  EXPECT_EQ(rect().height, before.height - 5);
  Hit(Event::Up(MouseButton::Left, 0, 0));
  Hit(Event::Move(0, 0));  // no longer tracking
  EXPECT_EQ(rect().x, before.x + 10);
}

TEST_F(TrayTest, TheBodyDragMovesEveryGroupAlong) {
  AddToTray(Box(200, 200));
  Hit(Event::Down(MouseButton::Left, 400, 150));
  Hit(Event::Move(350, 170));
  EXPECT_EQ(rect().x, 50);
  EXPECT_EQ(rect().y, 140);
  EXPECT_EQ(tray().Group(0)->shape->x, 150);
  EXPECT_EQ(tray().Group(0)->bounds.y, 220);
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
    app.table().PlaceTray(Placement{100, 120, 0, 0, 600, 400});
    Hit(Event::Down(MouseButton::Left, c.fromX, c.fromY));
    // In steps, as a pointer goes, and on past the screen's edge.
    for (int i = 1; i <= 4; ++i) Hit(Event::Move(c.fromX + (c.toX - c.fromX) * i / 4, c.fromY + (c.toY - c.fromY) * i / 4));
    Hit(Event::Up(MouseButton::Left, c.toX, c.toY));
    const Placement& r = rect();
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, c.expected.width);
    EXPECT_EQ(r.height, c.expected.height);
  }
  // A tray that lies over the frame (as an older save may hold it) comes back on its next move.
  app.table().PlaceTray(Placement{10, 5, 0, 0, 300, 200});
  Hit(Event::Down(MouseButton::Left, 100, 100));
  Hit(Event::Move(101, 100));
  EXPECT_EQ(rect().x, 42);
  EXPECT_EQ(rect().y, 30);
  Hit(Event::Up(MouseButton::Left, 101, 100));
}

TEST_F(TrayTest, ShrinkingDropsExactlyTheGroupsWhollyOutside) {
  Piece* active = AddLoose(Box(10, 10, 9));
  Piece* farRight = AddToTray(Box(650, 200, 1));
  Piece* touching = AddToTray(Box(580, 300, 2));  // its last column is x 599
  Piece* lower = AddToTray(Box(620, 400, 3));
  Piece* inside = AddToTray(Box(300, 300, 4));

  // Growing first drops nothing.
  Hit(Event::Down(MouseButton::Left, 699, 300));
  Hit(Event::Move(750, 300));
  EXPECT_EQ(tray().Count(), 4);
  // Now the right edge to x 599.
  Hit(Event::Move(599, 300));
  Hit(Event::Up(MouseButton::Left, 599, 300));
  EXPECT_EQ(rect().x + rect().width - 1, 599);
  ASSERT_EQ(tray().Count(), 2);
  EXPECT_EQ(tray().Group(0), touching);
  EXPECT_EQ(tray().Group(1), inside);
  ASSERT_EQ(app.table().LooseCount(), 3);
  EXPECT_EQ(app.table().Loose(0), active);
  EXPECT_EQ(app.table().Loose(1), farRight);  // the lowest list position ends up first behind the active group
  EXPECT_EQ(app.table().Loose(2), lower);
}

TEST(PieceTray, AGroupIsTakenInWhenHalfItsPiecesLieInside) {
  struct Case {
    int inside;  // of four pieces in a row
    bool taken;
  };
  for (const Case& c : {Case{0, false}, Case{1, false}, Case{2, true}, Case{3, true}, Case{4, true}}) {
    SCOPED_TRACE(c.inside);
    PieceTray tray;  // x 100, y 120, 600 x 400: body 100..699 by 120..519
    // Reference points at x + 10 + 20 i; the body's left edge is x 100, strictly inside from 101.
    const int x = 100 - 20 * (4 - c.inside);
    GroupList loose;
    loose.emplace_back(MakeRowGroup(4, 0, x, 200));
    const Piece* group = loose[0].get();
    EXPECT_EQ(tray.Adopt(loose, 0), c.taken);
    EXPECT_EQ(loose.size(), c.taken ? 0u : 1u);
    EXPECT_EQ(tray.Count(), c.taken ? 1 : 0);
    if (c.taken) {
      EXPECT_EQ(tray.Group(0), group);
    }
  }
}

TEST(PieceTray, DrawsBodyFrameCornersAndTheFirstGroupOnTop) {
  std::vector<uint16_t> surface(kScreenWidth * kScreenHeight, 0);
  PieceTray tray;
  tray.SetColours(0x1111, 0x2222, 0x3333);
  std::unique_ptr<Piece> under(Box(300, 300, 1));
  std::unique_ptr<Piece> over(MakePieceWith(PieceToMake{2, 305, 305, 20, 20, 10, 10, {}}, [](size_t) { return uint8_t{7}; }));
  tray.InsertFirst(under);
  tray.InsertFirst(over);
  DrawTray(DrawTarget{surface.data(), nullptr, false}, tray, TestPalette(), PixelLayout{});
  auto at = [&](int x, int y) { return surface[static_cast<size_t>(y) * kScreenWidth + x]; };
  EXPECT_EQ(at(400, 400), 0x1111);
  EXPECT_EQ(at(101, 118), 0x2222);
  EXPECT_EQ(at(699, 521), 0x3333);  // the corner squares overlap the body's corner pixels
  EXPECT_EQ(at(98, 118), 0x3333);
  EXPECT_EQ(at(97, 300), 0);
  EXPECT_EQ(at(302, 302), TestPalette()[2]);
  EXPECT_EQ(at(310, 310), TestPalette()[7]);
  // A tray group is hit before the tray, position 0 first.
  EXPECT_EQ(tray.HitGroup(310, 310, TestPalette()), 0);
}

}  // namespace
