// Pieces on their own: quarter turns, hit tests, the missing-neighbour search, shape blobs and the
// group record.
#include "puzzle/piece.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gfx/blit.h"
#include "platform/platform.h"
#include "platform/random.h"
#include "puzzle_test_util.h"
#include "puzzle/table_view.h"

using namespace puzzle_test;

namespace {

// Compares every placement field, link and pixel, but not offsetX or offsetY. Expectations inside
// a helper report failures without stopping the calling test.
void ExpectSameShape(const PieceShape& a, const PieceShape& b) {
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.refX, b.refX);
  EXPECT_EQ(a.refY, b.refY);
  EXPECT_EQ(a.turn, b.turn);
  EXPECT_EQ(a.id, b.id);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(a.sides[k].neighbour, b.sides[k].neighbour) << "side " << k;
    EXPECT_EQ(a.sides[k].dx, b.sides[k].dx) << "side " << k;
    EXPECT_EQ(a.sides[k].dy, b.sides[k].dy) << "side " << k;
    EXPECT_EQ(a.sides[k].spare, b.sides[k].spare) << "side " << k;
  }
  // The count must match before memcmp runs, or it would read past the shorter pixel array.
  ASSERT_EQ(a.PixelCount(), b.PixelCount());
  EXPECT_EQ(0, std::memcmp(a.pixels, b.pixels, a.PixelCount()));
}

// A 3 by 2 box whose four links all differ in neighbour, offsets and spare byte, so swapped axes
// or a link landing on the wrong side cannot go unnoticed.
PieceToMake Asymmetric() {
  PieceToMake s;
  s.id = 7;
  s.x = 10;
  s.y = 20;
  s.w = 3;
  s.h = 2;
  s.refX = 1;
  s.refY = 0;
  s.sides = {SideLink{1, 0, -20, 0xA1}, SideLink{2, 30, 1, 0xB2}, SideLink{3, -2, 20, 0xC3},
             SideLink{4, -30, -1, 0xD4}};
  return s;
}

TEST(PieceTurn, OneQuarterTurnMovesBoxPixelsReferenceAndSides) {
  std::unique_ptr<Piece> p(MakePieceWith(Asymmetric(), [](size_t i) { return static_cast<uint8_t>(10 + i); }));
  // Old pixels, 3 wide: row 0 = 10 11 12, row 1 = 13 14 15.
  const int oldRefX = p->shape->RefX();
  const int oldRefY = p->shape->RefY();
  p->Turn(0, 0);
  const PieceShape& s = *p->shape;
  EXPECT_EQ(s.turn, 1);
  // The new left edge comes from the old bottom edge, px + py - (y + height): 0 + 0 - (20 + 2) =
  // -22. Subtracting y alone would leave the box two columns off.
  EXPECT_EQ(s.x, 0 + 0 - 20 - 2);
  EXPECT_EQ(s.y, 10 - 0 + 0);
  EXPECT_EQ(s.width, 2);
  EXPECT_EQ(s.height, 3);
  // The reference point turns like any point: (X, Y) -> (px + py - Y, X - px + py).
  EXPECT_EQ(s.RefX(), -oldRefY);
  EXPECT_EQ(s.RefY(), oldRefX);
  // Clockwise: the old left column becomes the top row, read from the bottom up.
  const std::vector<uint8_t> expected = {13, 10, 14, 11, 15, 12};
  EXPECT_EQ(std::vector<uint8_t>(s.pixels, s.pixels + 6), expected);
  // Links move one place clockwise with their offsets turned; the spare bytes stay put.
  EXPECT_EQ(s.sides[1].neighbour, 1);
  // An offset turns as (dx, dy) -> (-dy, dx), without the pivot: (0, -20) becomes (20, 0), and
  // side 3's (-30, -1) becomes (1, -30) on side 0.
  EXPECT_EQ(s.sides[1].dx, 20);
  EXPECT_EQ(s.sides[1].dy, 0);
  EXPECT_EQ(s.sides[0].neighbour, 4);
  EXPECT_EQ(s.sides[0].dx, 1);
  EXPECT_EQ(s.sides[0].dy, -30);
  EXPECT_EQ(s.sides[0].spare, 0xA1);
  EXPECT_EQ(s.sides[1].spare, 0xB2);
  // The group's bounds turn with it.
  EXPECT_EQ(p->bounds.x, s.x);
  EXPECT_EQ(p->bounds.y, s.y);
  EXPECT_EQ(p->bounds.width, 2);
  EXPECT_EQ(p->bounds.height, 3);
}

TEST(PieceTurn, FourQuarterTurnsRestoreTheShapeAboutAnyPoint) {
  // The pivots lie at the origin, far off, at a negative x and, with (11, 21), inside the piece
  // itself.
  const int pivots[][2] = {{0, 0}, {100, 100}, {-37, 512}, {11, 21}};
  for (const auto& pivot : pivots) {
    SCOPED_TRACE(testing::Message() << "pivot " << pivot[0] << ", " << pivot[1]);
    // 37 is odd, so the 28 pixels of the 7 by 4 box all get different values and any misplaced one
    // shows.
    auto pattern = [](size_t i) { return static_cast<uint8_t>((i * 37 + 5) & 0xFF); };
    PieceToMake spec = Asymmetric();
    spec.w = 7;
    spec.h = 4;
    std::unique_ptr<Piece> p(MakePieceWith(spec, pattern));
    std::unique_ptr<Piece> original(MakePieceWith(spec, pattern));
    // The appended piece has the same box as the lead, so the group's bounds still equal those of
    // the single untouched piece compared below.
    p->Append(std::unique_ptr<Piece>(MakePieceWith(spec, pattern)));  // every member turns
    for (int t = 0; t < 4; ++t) {
      p->Turn(pivot[0], pivot[1]);
      // Checked after each turn, because spare bytes that wrongly travelled with the links would
      // be back in place after four.
      for (int k = 0; k < 4; ++k) EXPECT_EQ(p->shape->sides[k].spare, original->shape->sides[k].spare);
    }
    ExpectSameShape(*p->shape, *original->shape);
    ExpectSameShape(*p->next->shape, *original->shape);
    EXPECT_EQ(p->bounds.x, original->bounds.x);
    EXPECT_EQ(p->bounds.y, original->bounds.y);
  }
}

TEST(PieceHitTest, TransparentPixelsAreNotHitAndMembersHitTheLead) {
  PieceToMake a;
  a.x = 100;
  a.y = 100;
  // Only the top-left pixel is transparent.
  Piece* lead = MakePieceWith(a, [](size_t i) { return static_cast<uint8_t>(i == 0 ? 0 : 3); });
  PieceToMake b = a;
  b.x = 110;
  lead->Append(std::unique_ptr<Piece>(MakePiece(b)));
  std::unique_ptr<Piece> group(lead);
  EXPECT_EQ(group->HitTest(100, 100, TestPalette()), nullptr);
  EXPECT_EQ(group->HitTest(101, 100, TestPalette()), group.get());
  // This point lies in the second piece, yet the answer is the lead, which stands for the whole
  // group.
  EXPECT_EQ(group->HitTest(115, 105, TestPalette()), group.get());
  EXPECT_EQ(group->HitTest(120, 105, TestPalette()), nullptr);
  EXPECT_EQ(group->HitTest(99, 105, TestPalette()), nullptr);
}

TEST(PieceDraw, DrawsWhatTheTransparentBlitDrawsAfterTurnsAndAtTheEdges) {
  std::vector<uint16_t> drawn(kScreenWidth * kScreenHeight);
  std::vector<uint16_t> reference(kScreenWidth * kScreenHeight);
  // Holes, a transparent border and a run that ends at the right edge.
  auto pattern = [](size_t i) { return static_cast<uint8_t>((i % 7 == 0 || i % 13 < 2) ? 0 : 1 + i % 250); };
  PieceToMake spec;
  spec.w = 23;
  spec.h = 17;
  // The places cut the piece at different edges. At x = -22 the unturned 23-pixel width leaves one
  // column visible, while a quarter turn makes it 17 wide and hides it entirely; 900 is off to the
  // right.
  const int places[][2] = {{100, 100}, {-10, -5}, {790, 590}, {-22, 300}, {400, 599}, {799, -16}, {900, 100}};
  std::unique_ptr<Piece> p(MakePieceWith(spec, pattern));
  for (int turn = 0; turn < 5; ++turn) {
    for (const auto& at : places) {
      SCOPED_TRACE(testing::Message() << "turn " << turn << " at " << at[0] << ", " << at[1]);
      // Move takes a distance, so the current position is subtracted; this also cancels wherever
      // the last turn about (50, 70) left the piece.
      p->Move(at[0] - p->shape->x, at[1] - p->shape->y);
      // Both buffers get the same fill before each drawing, so a pixel written by only one of the
      // two routines shows up, and nothing remains from the previous place.
      std::fill(drawn.begin(), drawn.end(), 0x5555);
      std::fill(reference.begin(), reference.end(), 0x5555);
      DrawGroup(DrawTarget{drawn.data(), nullptr, false}, *p, TestPalette());
      const PieceShape& s = *p->shape;
      BlitIndexedTransparent(DrawTarget{reference.data(), nullptr, false}, Placement{s.x, s.y, s.offsetX, s.offsetY, s.width, s.height}, TestPalette(), s.pixels);
      ASSERT_EQ(drawn, reference);
    }
    p->Turn(50, 70);
  }
}

// With a single id missing from the grid, the answer is 3 whatever the random draw gives. The
// returned point is the needing member's own reference, 100 + 2 * 20 + 10 = 150, not the place
// where the neighbour belongs.
TEST(FindMissingNeighbour, NamesTheFirstMemberThatNeedsIt) {
  std::unique_ptr<Piece> row(MakeRowGroup(3, 0, 100, 100));  // ids 0..2 of a row of 4
  row->next->next->shape->sides[1] = SideLink{3, 20, 0, 0};
  RandomGenerator random;
  random.Seed(5);
  uint8_t member = 0;
  int x = 0;
  int y = 0;
  EXPECT_EQ(row->FindMissingNeighbour(4, member, x, y, random), 3);
  EXPECT_EQ(random.DrawCount(), 1u);
  EXPECT_EQ(member, 2);
  EXPECT_EQ(x, 150);
  EXPECT_EQ(y, 110);

  std::unique_ptr<Piece> whole(MakeRowGroup(4, 0, 100, 100));
  EXPECT_EQ(whole->FindMissingNeighbour(4, member, x, y, random), -1);
}

TEST(FindMissingNeighbour, AnUnusableGridDoesNothing) {
  std::unique_ptr<Piece> row(MakeRowGroup(3, 0, 100, 100));
  // Ids are single bytes, so a grid can number at most 256 cells. A refused count must neither use
  // up a random number nor touch the member output.
  for (int cells : {0, -4, 257, 1000}) {
    RandomGenerator random;
    uint8_t member = 99;
    int x = -1;
    int y = -1;
    EXPECT_EQ(row->FindMissingNeighbour(cells, member, x, y, random), -1) << cells;
    EXPECT_EQ(random.DrawCount(), 0u) << cells;
    EXPECT_EQ(member, 99);
  }
}

// Builds a header of seven little-endian 32-bit values, then turn, refX, refY and id as bytes,
// then four links of four bytes each. A size that is not positive gets no mask, as a negative
// product would turn into a huge allocation.
std::vector<uint8_t> Blob(int w, int h, int refX, int refY, uint8_t turn = 0) {
  std::vector<uint8_t> b(PieceShape::kHeaderSize + static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), 0xFF);
  auto put = [&](size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
  };
  put(0, 3);
  put(4, 4);
  put(8, -1);
  put(12, -2);
  put(16, w);
  put(20, h);
  put(24, 0x12345678);
  b[28] = turn;
  b[29] = static_cast<uint8_t>(refX);
  b[30] = static_cast<uint8_t>(refY);
  b[31] = 42;
  for (int k = 0; k < 4; ++k) {
    b[32 + 4 * k] = static_cast<uint8_t>(k + 1);
    // Negative offsets are stored as signed bytes: for k = 2 the byte is 0xFE, read back as -2.
    b[33 + 4 * k] = static_cast<uint8_t>(-k);
    b[34 + 4 * k] = static_cast<uint8_t>(k);
    b[35 + 4 * k] = 0x55;
  }
  return b;
}

// The claimed size is separate from the real one so that tests can misstate it. The spare byte at
// the end keeps a claim of one too many inside the allocation.
bool Take(const std::vector<uint8_t>& bytes, size_t size, PieceShape& out) {
  auto buffer = std::make_unique<uint8_t[]>(bytes.size() + 1);
  std::memcpy(buffer.get(), bytes.data(), bytes.size());
  return TakeShapeBlob(std::move(buffer), size, out);
}

TEST(ShapeBlob, ReadsTheHeaderAndPointsAtTheMask) {
  const auto bytes = Blob(5, 4, 2, 3);
  PieceShape s;
  ASSERT_TRUE(Take(bytes, bytes.size(), s));
  EXPECT_EQ(s.x, 3);
  EXPECT_EQ(s.y, 4);
  EXPECT_EQ(s.offsetX, -1);
  EXPECT_EQ(s.offsetY, -2);
  EXPECT_EQ(s.width, 5);
  EXPECT_EQ(s.height, 4);
  EXPECT_EQ(s.id, 42);
  EXPECT_EQ(s.sides[2].neighbour, 3);
  EXPECT_EQ(s.sides[2].dx, -2);
  EXPECT_EQ(s.sides[2].spare, 0x55);
  // The mask is not copied: pixels points into the buffer the shape now owns, and is valid only as
  // long as that storage.
  EXPECT_EQ(s.pixels, s.storage.get() + PieceShape::kHeaderSize);
}

TEST(ShapeBlob, RefusesBlobsThatDoNotHoldTheirMask) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    size_t size;
  };
  const auto good = Blob(5, 4, 2, 3);
  // Apart from the first three, each size matches its blob, so the refusal must come from the
  // header. For the reference limits, 130 - 2 = 128 and 100 - (-30) = 130 both exceed 127, and
  // turning produces such differences as new reference offsets.
  const Case cases[] = {
      {"shorter than the header", good, 47},
      {"one mask byte short", good, good.size() - 1},
      {"one byte too many", good, good.size() + 1},
      {"zero width", Blob(0, 4, 0, 0), 48},
      {"negative height", Blob(5, -4, 0, 0), 48},
      {"width minus refX beyond a signed byte", Blob(130, 1, 2, 0), 48 + 130},
      {"height minus refY beyond a signed byte", Blob(1, 100, 0, -30), 48 + 100},
      {"stored turned", Blob(5, 4, 2, 3, 1), good.size()},
  };
  for (const Case& c : cases) {
    PieceShape s;
    EXPECT_FALSE(Take(c.bytes, c.size, s)) << c.what;
    // A refused blob leaves no pointer behind into the buffer that was handed over.
    EXPECT_EQ(s.pixels, nullptr) << c.what;
  }
}

}  // namespace
