// Building a puzzle from a small cut in a pack made here: the deal's draws, the stamping, and the
// refusal of every piece set that does not hold together.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "app_fixture.h"
#include "table_edit.h"
#include "pack/pack.h"
#include "pack/pack_library.h"
#include "pack/pack_writer.h"
#include "platform/random.h"
#include "res/puzzle_picture.h"

using namespace puzzle_test;

namespace {

// The two default pieces, each 20 x 30, lie side by side and cover this picture exactly, so moving
// either box one pixel outward takes it outside.
constexpr int kPicW = 40;
constexpr int kPicH = 30;

// Stores the low four bytes of v, lowest first, and grows the buffer with zeros when it is too
// short. Taking 64 bits lets a case pass a negative number: -1 becomes FF FF FF FF.
void Put32(std::vector<uint8_t>& b, size_t at, int64_t v) {
  if (b.size() < at + 4) b.resize(at + 4);
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint64_t>(v) >> (8 * i));
}

// Stays clear of 0 and 1, which the stamping test expects for see-through and outline pixels. In
// this picture the values run from 2 at (0, 0) to 70 at (39, 29).
uint8_t PicturePixel(int x, int y) { return static_cast<uint8_t>(2 + (x + y) % 200); }

// Layout: a 32-byte header, 256 two-byte colours up to byte 543, then one byte per pixel from 544.
std::vector<uint8_t> PictureEntry() {
  std::vector<uint8_t> e(544 + kPicW * kPicH, 0);
  std::memcpy(e.data(), "fons", 4);
  Put32(e, 16, 0);
  Put32(e, 24, kPicW);
  Put32(e, 28, kPicH);
  // Starts at 1 so that colour 0 keeps the value 0 from the fill. Colour 1 is 0x0842, stored as 42
  // 08 at bytes 34 and 35.
  for (int i = 1; i < 256; ++i) {
    const uint16_t c = static_cast<uint16_t>(0x0841 + i);
    e[32 + 2 * i] = static_cast<uint8_t>(c & 0xFF);
    e[33 + 2 * i] = static_cast<uint8_t>(c >> 8);
  }
  for (int y = 0; y < kPicH; ++y)
    for (int x = 0; x < kPicW; ++x) e[544 + y * kPicW + x] = PicturePixel(x, y);
  return e;
}

// One piece of the two-piece cut: a 20 x 30 box, its left column outline, three odd mask bytes.
struct BlobSpec {
  int x, y, w = 20, h = 30;
  uint8_t id;
  // Must hold four links: ShapeBlob reads indexes 0 to 3 without checking the size.
  std::vector<SideLink> sides;
};

// A 48-byte header followed by w * h mask bytes. The mask starts out as 0xFF, the value under
// which the stamping test expects the picture's own pixel.
std::vector<uint8_t> ShapeBlob(const BlobSpec& s) {
  std::vector<uint8_t> b(48 + static_cast<size_t>(s.w * s.h), 0xFF);
  Put32(b, 0, s.x);
  Put32(b, 4, s.y);
  Put32(b, 8, 0);
  Put32(b, 12, 0);
  Put32(b, 16, s.w);
  Put32(b, 20, s.h);
  Put32(b, 24, 0);
  b[28] = 0;
  b[29] = 10;
  b[30] = 15;
  b[31] = s.id;
  for (int k = 0; k < 4; ++k) {
    const SideLink l = s.sides[static_cast<size_t>(k)];
    b[32 + 4 * k] = l.neighbour;
    // A negative offset wraps into one byte: piece 1's -20 is stored as 0xEC.
    b[33 + 4 * k] = static_cast<uint8_t>(l.dx);
    b[34 + 4 * k] = static_cast<uint8_t>(l.dy);
    b[35 + 4 * k] = l.spare;
  }
  uint8_t* mask = b.data() + 48;
  for (int r = 0; r < s.h; ++r) mask[r * s.w] = 0xA0;
  // Three values that are neither 0xFF nor the outline's 0xA0. The stamping test expects all three
  // to come out as 0, even 0xFE.
  mask[5 * s.w + 5] = 0x80;
  mask[5 * s.w + 6] = 0xFE;
  mask[5 * s.w + 7] = 0x00;
  return b;
}

// The defaults describe a cut that builds: piece 0 names piece 1 at +20 across, and piece 1 names
// piece 0 at -20. A test changes only what it is about.
struct PieceSetToMake {
  int64_t count = 2, gridW = 2, gridH = 1;
  std::vector<BlobSpec> pieces{
      {0, 0, 20, 30, 0, {{kNone, 0, 0, 0}, {1, 20, 0, 0}, {kNone, 0, 0, 0}, {kNone, 0, 0, 0}}},
      {20, 0, 20, 30, 1, {{kNone, 0, 0, 0}, {kNone, 0, 0, 0}, {kNone, 0, 0, 0}, {0, -20, 0, 0}}}};
  // Changes made to the stored records after the blobs are placed: (piece, offset, size, stored).
  std::function<void(size_t, BlockRef&)> damageRecord;
  // Runs before the blob goes into the pack, unlike damageRecord, so the stored bytes are wrong
  // while the record still matches them.
  std::function<void(size_t, std::vector<uint8_t>&)> damageBlob;
  // Bytes taken off the end of the piece set. With two pieces it is 12 + 2 * 12 = 36 bytes long,
  // so 1 leaves the last record incomplete.
  size_t trimEntry = 0;
};

class CutTest : public AppTest {
 protected:
  CutTest() {
    // The process id keeps test processes running at the same time out of each other's folder.
    dir = testing::TempDir() + "/puzzle_cut_" + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0755);
    OpenPacks();
  }
  ~CutTest() override {
    // The table works on a plain pointer to the library, so it goes first. The pack file must be
    // gone before rmdir, which removes only an empty folder.
    table().DiscardPuzzle();
    table_.reset();
    packs_.reset();
    std::remove((dir + "/cuts").c_str());
    ::rmdir(dir.c_str());
  }

  // Writes the pack "cuts" with the picture "pic" and the cut "two"; a fresh library reads it.
  void WritePack(const PieceSetToMake& cut) {
    PackWriter w;
    w.SetMethod(StreamMethod::Raw);
    std::vector<BlockRef> refs;
    // Blobs are added before the set is written because the records need the places AddBlock
    // returns.
    for (size_t i = 0; i < cut.pieces.size(); ++i) {
      std::vector<uint8_t> blob = ShapeBlob(cut.pieces[i]);
      if (cut.damageBlob) cut.damageBlob(i, blob);
      refs.push_back(w.AddBlock(blob));
    }
    std::vector<uint8_t> set;
    // The count is written as given, not taken from the pieces, so a case can claim 256 pieces
    // over two records.
    Put32(set, 0, cut.count);
    Put32(set, 4, cut.gridW);
    Put32(set, 8, cut.gridH);
    for (size_t i = 0; i < refs.size(); ++i) {
      if (cut.damageRecord) cut.damageRecord(i, refs[i]);
      Put32(set, 12 + 12 * i, refs[i].offset);
      Put32(set, 16 + 12 * i, refs[i].unpackedSize);
      Put32(set, 20 + 12 * i, refs[i].storedSize);
    }
    set.resize(set.size() - cut.trimEntry);
    // A failed ASSERT leaves only this function; the calling test runs on, already marked as
    // failed.
    ASSERT_TRUE(w.AddEntry("two", MakeTag("cut0"), set));
    ASSERT_TRUE(w.AddEntry("pic", MakeTag("fons"), PictureEntry()));
    ASSERT_TRUE(w.Write(dir + "/cuts"));
    // This replaces the table too, so nothing obtained from table() before WritePack may be used
    // after it.
    OpenPacks();
  }

  // A table of its own on a fresh library of the test's folder, drawing from the game's generator.
  void OpenPacks() {
    // The old table must go before the assignment below destroys the library it points to.
    table_.reset();
    packs_ = std::make_unique<PackLibrary>((dir + "/").c_str());
    table_ = std::make_unique<PuzzleTable>(app.settings(), app.random(), packs_.get());
  }
  PuzzleTable& table() { return *table_; }

  // The picture is always looked up in "cuts", so another cutPack affects the cut alone.
  bool Build(const char* cut = "two", const char* cutPack = "cuts", const char* picture = "pic") {
    return table().BuildPuzzle(cut, cutPack, picture, "cuts");
  }

  // Looks only at the lead piece of each group, which is enough while nothing has been joined.
  // Returns null when no lead has the id.
  const Piece* PieceById(int id) {
    for (int i = 0; i < table().LooseCount(); ++i)
      if (table().Loose(i)->shape->id == id) return table().Loose(i);
    for (int i = 0; i < table().Tray().Count(); ++i)
      if (table().Tray().Group(i)->shape->id == id) return table().Tray().Group(i);
    return nullptr;
  }

  std::string dir;
  std::unique_ptr<PackLibrary> packs_;
  std::unique_ptr<PuzzleTable> table_;
};

TEST_F(CutTest, DealsOnePieceToTheTableAndStampsThePicture) {
  WritePack(PieceSetToMake{});
  // The pixel comparison below reads each piece row by row as it was cut, so neither may be
  // turned.
  test_support::ChangeSettings(table(), [&](PuzzleSettings& s) { s.rotationEnabled = false; });
  app.random().Seed(11);
  ASSERT_TRUE(Build());
  // Two draws per piece, three more per tray piece and two for the deal: 4 + 3 + 2 = 9. A changed
  // count would make the same seed deal differently.
  EXPECT_EQ(app.random().DrawCount(), 2u * 2 + 3u * 1 + 2);
  EXPECT_TRUE(table().HasPuzzle());
  EXPECT_EQ(table().LooseCount(), 1);
  EXPECT_EQ(table().Tray().Count(), 1);
  EXPECT_EQ(table().GridW(), 2);
  EXPECT_EQ(table().GridH(), 1);
  EXPECT_STREQ(table().Settings().cutName, "two");
  EXPECT_STREQ(table().Settings().cutPack, "cuts");
  ASSERT_NE(table().Picture(), nullptr);
  // This 40 is the screen column of the picture's left edge; that it equals kPicW is a
  // coincidence.
  EXPECT_EQ(table().Picture()->GetPlacement()->x + table().Picture()->GetPlacement()->offsetX, 40);

  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    const Piece* p = PieceById(id);
    ASSERT_NE(p, nullptr);
    const PieceShape& s = *p->shape;
    const int left = id * 20;
    for (int r = 0; r < 30; ++r) {
      for (int c = 0; c < 20; ++c) {
        const uint8_t got = s.pixels[r * 20 + c];
        // Piece 1 starts at picture column 20, so its pixel at column 3, row 0 must be
        // PicturePixel(23, 0) = 25.
        const uint8_t want = c == 0 ? 1 : (r == 5 && c >= 5 && c <= 7) ? 0 : PicturePixel(left + c, r);
        ASSERT_EQ(got, want) << c << ", " << r;
      }
    }
  }
  // The table piece's reference point lands in 100..599 by 100..499, the tray piece's in the tray.
  const PieceShape& onTable = *table().Loose(0)->shape;
  EXPECT_GE(onTable.RefX(), 100);
  EXPECT_LT(onTable.RefX(), 600);
  EXPECT_GE(onTable.RefY(), 100);
  EXPECT_LT(onTable.RefY(), 500);
  const PieceShape& inTray = *table().Tray().Group(0)->shape;
  EXPECT_GE(inTray.RefX(), 100);
  EXPECT_LT(inTray.RefX(), 100 + 560);
  EXPECT_GE(inTray.RefY(), 120);
  EXPECT_LT(inTray.RefY(), 120 + 360);
  // The group's box is held apart from the shape's position and must have followed the piece to
  // its drawn place.
  EXPECT_EQ(table().Loose(0)->bounds.x, onTable.x);
}

TEST_F(CutTest, ASetOfOnePieceLeavesTheTrayEmpty) {
  PieceSetToMake one;
  one.count = 1;
  one.gridW = 1;
  // The remaining piece still names neighbour 1, which is not in the set, and covers half the
  // picture; neither stops the build.
  one.pieces.resize(1);
  WritePack(one);
  ASSERT_TRUE(Build());
  EXPECT_EQ(table().LooseCount(), 1);
  EXPECT_EQ(table().Tray().Count(), 0);
}

TEST_F(CutTest, APieceSetThatDoesNotHoldTogetherStartsNoPuzzle) {
  struct Case {
    const char* what;
    std::function<void(PieceSetToMake&)> change;
    const char* cut = "two";
    const char* cutPack = "cuts";
    const char* picture = "pic";
  };
  // Most cases sit just past a limit: 47 bytes is one less than the header, and a box at x 21 ends
  // at 41 in a picture 40 wide. The negative grid multiplies to 2, the right count, so comparing
  // the product alone would accept it.
  const Case cases[] = {
      {"no such cut", [](PieceSetToMake&) {}, "three"},
      {"no such pack", [](PieceSetToMake&) {}, "two", "nothere"},
      {"no picture", [](PieceSetToMake&) {}, "two", "cuts", "nopic"},
      {"a count of 0", [](PieceSetToMake& c) { c.count = 0; }},
      {"a count of 256", [](PieceSetToMake& c) { c.count = 256; }},
      {"a grid that is not the count", [](PieceSetToMake& c) { c.gridW = 3; }},
      {"a negative grid", [](PieceSetToMake& c) { c.gridW = -2; c.gridH = -1; }},
      {"records cut short", [](PieceSetToMake& c) { c.trimEntry = 1; }},
      {"a blob smaller than its header",
       [](PieceSetToMake& c) { c.damageRecord = [](size_t i, BlockRef& r) { if (i == 1) r.unpackedSize = r.storedSize = 47; }; }},
      {"a blob whose box does not match its size",
       [](PieceSetToMake& c) { c.damageBlob = [](size_t i, std::vector<uint8_t>& b) { if (i == 1) Put32(b, 16, 21); }; }},
      {"a blob outside the pack",
       [](PieceSetToMake& c) { c.damageRecord = [](size_t i, BlockRef& r) { if (i == 1) r.offset = 0x7FFFFFF0; }; }},
      // Sizes a piece may have, but not there: refused before room for them is taken.
      {"a full-size blob past the end of the pack",
       [](PieceSetToMake& c) { c.damageRecord = [](size_t i, BlockRef& r) { if (i == 1) r.unpackedSize = r.storedSize = 48 + 256 * 256; }; }},
      {"a stored blob that is no stream",
       [](PieceSetToMake& c) { c.damageRecord = [](size_t i, BlockRef& r) { if (i == 1) r.storedSize -= 1; }; }},
      {"a box outside the picture", [](PieceSetToMake& c) { c.pieces[1].x = 21; }},
      {"a box left of the picture", [](PieceSetToMake& c) { c.pieces[0].x = -1; }},
      {"two pieces with one id", [](PieceSetToMake& c) { c.pieces[1].id = 0; }},
      // The fetch looks for ids 0..count-1 only: a piece beyond them would be reported solved.
      {"an id beyond the grid", [](PieceSetToMake& c) { c.pieces[1].id = 2; c.pieces[0].sides[1].neighbour = 2; }},
      // The solved test puts the lowest id's box on the picture's corner.
      {"the lowest id off the picture's corner", [](PieceSetToMake& c) { c.pieces[0].id = 1; c.pieces[1].id = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PieceSetToMake spec;
    c.change(spec);
    WritePack(spec);
    EXPECT_FALSE(Build(c.cut, c.cutPack, c.picture));
    // These checks come before DiscardPuzzle, so the refused build itself must have left the table
    // empty and let go of the cut.
    EXPECT_FALSE(table().HasPuzzle());
    EXPECT_EQ(table().LooseCount(), 0);
    EXPECT_EQ(table().Tray().Count(), 0);
    EXPECT_EQ(table().Picture(), nullptr);
    // The cut's entry is not left in use.
    if (Pack* pack = packs_->GetPack("cuts")) {
      EXPECT_EQ(pack->CachedUses("two"), -1);
    }
    table().DiscardPuzzle();  // a case that wrongly built must not leave its puzzle to the next
  }
}

}  // namespace
