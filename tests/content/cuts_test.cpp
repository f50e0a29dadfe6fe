// The two piece cuts in "pint", read through the game's pack reader and checked against every
// rule of the piece-set format, and stamped with a real picture.
#include <map>
#include <set>
#include <vector>

#include "content_fixture.h"

namespace {

constexpr int kW = 752, kH = 564;

struct Side {
  int neighbour, dx, dy;
};
struct Shape {
  int x, y, offsetX, offsetY, width, height, turn, refX, refY, id;
  Side sides[4];
  std::vector<uint8_t> mask;
};
struct Cut {
  int count = 0, gridW = 0, gridH = 0;
  std::vector<Shape> pieces;
};

bool ReadCut(Pack& pack, const char* name, Cut& cut) {
  uint32_t tag = 0, size = 0;
  const uint8_t* d = pack.GetEntry(name, tag, &size);
  if (!d || size < 12) return false;
  cut.count = static_cast<int>(ReadLe32(d));
  cut.gridW = static_cast<int>(ReadLe32(d + 4));
  cut.gridH = static_cast<int>(ReadLe32(d + 8));
  bool ok = cut.count >= 1 && cut.count <= 255 && size >= 12u + 12u * cut.count;
  for (int i = 0; ok && i < cut.count; ++i) {
    const uint8_t* t = d + 12 + 12 * i;
    uint32_t unpacked = ReadLe32(t + 4);
    std::vector<uint8_t> blob(unpacked);
    ok = unpacked >= 48 && pack.ReadBlock(ReadLe32(t), blob.data(), unpacked, ReadLe32(t + 8)) == unpacked;
    if (!ok) break;
    Shape s;
    const uint8_t* b = blob.data();
    s.x = ReadLeI32(b), s.y = ReadLeI32(b + 4), s.offsetX = ReadLeI32(b + 8), s.offsetY = ReadLeI32(b + 12);
    s.width = ReadLeI32(b + 16), s.height = ReadLeI32(b + 20);
    s.turn = b[28], s.refX = static_cast<int8_t>(b[29]), s.refY = static_cast<int8_t>(b[30]), s.id = b[31];
    for (int k = 0; k < 4; ++k)
      s.sides[k] = {b[32 + 4 * k], static_cast<int8_t>(b[33 + 4 * k]), static_cast<int8_t>(b[34 + 4 * k])};
    ok = s.width > 0 && s.height > 0 && unpacked == 48u + static_cast<uint32_t>(s.width * s.height);
    if (ok) s.mask.assign(blob.begin() + 48, blob.end());
    cut.pieces.push_back(std::move(s));
  }
  pack.ReleaseEntry(name);
  return ok;
}

bool FitsByte(int v) { return v >= -128 && v <= 127; }

class Cuts : public GameData, public ::testing::WithParamInterface<std::tuple<const char*, int, int>> {};

TEST_P(Cuts, ObeyEveryRuleOfThePieceSet) {
  auto [name, gridW, gridH] = GetParam();
  Pack* pack = Open("pint");
  ASSERT_NE(pack, nullptr);
  Cut cut;
  ASSERT_TRUE(ReadCut(*pack, name, cut)) << name;
  EXPECT_EQ(cut.gridW, gridW);
  EXPECT_EQ(cut.gridH, gridH);
  ASSERT_EQ(cut.count, cut.gridW * cut.gridH);

  std::map<int, const Shape*> byId;
  for (const Shape& s : cut.pieces) {
    EXPECT_TRUE(byId.emplace(s.id, &s).second) << "id " << s.id << " twice";
    EXPECT_EQ(s.turn, 0);
    EXPECT_EQ(s.offsetX, 0);
    EXPECT_EQ(s.offsetY, 0);
    EXPECT_GE(s.x, 0);
    EXPECT_GE(s.y, 0);
    EXPECT_LE(s.x + s.width, kW);
    EXPECT_LE(s.y + s.height, kH);
    // A turn moves the reference point to height - refY, then to width - refX.
    for (int v : {s.refX, s.refY, s.width - s.refX, s.height - s.refY}) EXPECT_TRUE(FitsByte(v)) << "piece " << s.id;
  }
  ASSERT_EQ(static_cast<int>(byId.size()), cut.count);
  EXPECT_EQ(byId.begin()->second->x, 0) << "the lowest id starts the picture";
  EXPECT_EQ(byId.begin()->second->y, 0);

  // Every pixel in exactly one piece; outlines exactly where another piece or the picture's edge
  // touches.
  std::vector<int> owner(kW * kH, -1);
  int overlaps = 0;
  for (const Shape& s : cut.pieces)
    for (int r = 0; r < s.height; ++r)
      for (int c = 0; c < s.width; ++c) {
        uint8_t m = s.mask[r * s.width + c];
        if (m != 0xFF && m != 0xA0) continue;
        int& o = owner[(s.y + r) * kW + s.x + c];
        if (o >= 0) ++overlaps;
        o = s.id;
      }
  EXPECT_EQ(overlaps, 0);
  int holes = 0, strayOutline = 0, missingOutline = 0;
  for (const Shape& s : cut.pieces)
    for (int r = 0; r < s.height; ++r)
      for (int c = 0; c < s.width; ++c) {
        uint8_t m = s.mask[r * s.width + c];
        if (m != 0xFF && m != 0xA0) continue;
        int x = s.x + c, y = s.y + r;
        bool touches = false;
        for (auto [ax, ay] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
          if (ax < 0 || ay < 0 || ax >= kW || ay >= kH || owner[ay * kW + ax] != s.id) touches = true;
        if (m == 0xA0 && !touches) ++strayOutline;
        if (m == 0xFF && touches) ++missingOutline;
      }
  for (int o : owner) holes += o < 0;
  EXPECT_EQ(holes, 0);
  EXPECT_EQ(strayOutline, 0);
  EXPECT_EQ(missingOutline, 0);

  // Side k faces side k + 2 of the neighbour: both name each other with opposite offsets, and the
  // offset is the step between the two reference points in place.
  for (const Shape& s : cut.pieces)
    for (int k = 0; k < 4; ++k) {
      const Side& side = s.sides[k];
      auto it = byId.find(side.neighbour);
      if (it == byId.end()) continue;  // a border side: names no piece of the set
      const Shape& n = *it->second;
      const Side& back = n.sides[(k + 2) % 4];
      EXPECT_EQ(back.neighbour, s.id) << "piece " << s.id << " side " << k;
      EXPECT_EQ(back.dx, -side.dx) << "piece " << s.id << " side " << k;
      EXPECT_EQ(back.dy, -side.dy) << "piece " << s.id << " side " << k;
      EXPECT_EQ(side.dx, (n.x + n.refX) - (s.x + s.refX));
      EXPECT_EQ(side.dy, (n.y + n.refY) - (s.y + s.refY));
    }
  // A grid has 2 (gridW - 1) gridH + 2 gridW (gridH - 1) linked sides, each counted from both ends.
  int linked = 0;
  for (const Shape& s : cut.pieces)
    for (const Side& side : s.sides) linked += byId.count(side.neighbour) != 0;
  EXPECT_EQ(linked, 2 * ((gridW - 1) * gridH + gridW * (gridH - 1)));
}

INSTANTIATE_TEST_SUITE_P(EveryCut, Cuts,
                         ::testing::Values(std::make_tuple("16x10", 16, 10), std::make_tuple("8x6", 8, 6),
                                           std::make_tuple("12x9", 12, 9), std::make_tuple("20x12", 20, 12)),
                         [](const auto& info) { return std::string("Cut") + std::get<0>(info.param); });

// Stamping a picture through every piece and laying the pieces in place gives the picture back,
// except on the outlines, which show palette index 1.
TEST_P(Cuts, StampedPiecesInPlaceGiveBackThePicture) {
  auto [name, gridW, gridH] = GetParam();
  Pack* pint = Open("pint");
  Pack* pictures = Open("tessaro.yav");
  ASSERT_TRUE(pint && pictures);
  Cut cut;
  ASSERT_TRUE(ReadCut(*pint, name, cut));
  ASSERT_GT(pictures->EntryCount(), 0);
  const char* picName = pictures->Entry(0).name;
  uint32_t tag = 0, size = 0;
  const uint8_t* pic = pictures->GetEntry(picName, tag, &size);
  ASSERT_NE(pic, nullptr);
  ASSERT_EQ(size, 544u + kW * kH);
  const uint8_t* source = pic + 544;
  std::vector<uint8_t> table(kW * kH, 0);
  for (const Shape& s : cut.pieces)
    for (int r = 0; r < s.height; ++r)
      for (int c = 0; c < s.width; ++c) {
        uint8_t m = s.mask[r * s.width + c];
        uint8_t stamped = m == 0xFF ? source[(s.y + r) * kW + s.x + c] : m == 0xA0 ? 1 : 0;
        if (stamped != 0) table[(s.y + r) * kW + s.x + c] = stamped;
      }
  int wrong = 0;
  for (int i = 0; i < kW * kH; ++i) wrong += table[i] != 1 && table[i] != source[i];
  EXPECT_EQ(wrong, 0);
  pictures->ReleaseEntry(picName);
}

}  // namespace
