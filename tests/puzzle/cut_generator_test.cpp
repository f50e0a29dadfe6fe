// The large table's cuts, made in the game: every rule a cut must keep, on a table of counts and
// picture shapes, and the same cut from the same seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "puzzle/cut_generator.h"

using namespace cutgen;

namespace {

struct Shape {
  const char* name;
  int width, height;
};
// Sizes that do not divide evenly, so that rounding of the grid is exercised.
constexpr Shape kShapes[] = {{"4x3", 1600, 1200}, {"16x10", 1920, 1200}, {"3x4", 1203, 1604}, {"1x1", 1499, 1499}};
constexpr int kCounts[] = {24, 48, 100, 240, 500, 777, 1000};

// A picture whose every pixel differs from every other.
uint32_t Pixel(int x, int y) { return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(x); }

uint8_t At(const CutPiece& p, int c, int r) {
  if (c < 0 || r < 0 || c >= p.width || r >= p.height) return kCutOutside;
  return p.mask[static_cast<size_t>(r) * p.width + c];
}
bool In(const CutPiece& p, int c, int r) { return At(p, c, r) != kCutOutside; }

// Every rule of a cut; gtest failures name the first piece that breaks one.
void CheckCut(const GeneratedCut& cut, int width, int height, int count) {
  ASSERT_EQ(cut.width, width);
  ASSERT_EQ(cut.height, height);
  ASSERT_GT(cut.cols, 1);
  ASSERT_GT(cut.rows, 1);
  const int n = cut.cols * cut.rows;
  ASSERT_EQ(static_cast<int>(cut.pieces.size()), n);
  EXPECT_LE(std::abs(n - count) * 20, count) << cut.cols << " x " << cut.rows << " for " << count;
  // Piece aspect near square: cell width over cell height.
  const double aspect = (static_cast<double>(width) / cut.cols) / (static_cast<double>(height) / cut.rows);
  EXPECT_GT(aspect, 0.8);
  EXPECT_LT(aspect, 1.25);
  EXPECT_EQ(cut.pieces[0].x, 0);
  EXPECT_EQ(cut.pieces[0].y, 0);

  // Every picture pixel in exactly one piece; outlines exactly where a 4-neighbour is another
  // piece or beyond the picture.
  std::vector<int> owner(static_cast<size_t>(width) * height, kNoPiece);
  for (int id = 0; id < n; ++id) {
    const CutPiece& p = cut.pieces[id];
    ASSERT_TRUE(p.x >= 0 && p.y >= 0 && p.width > 0 && p.height > 0 && p.x + p.width <= width &&
                p.y + p.height <= height)
        << "piece " << id << " box";
    ASSERT_EQ(p.mask.size(), static_cast<size_t>(p.width) * p.height) << "piece " << id;
    for (int r = 0; r < p.height; ++r)
      for (int c = 0; c < p.width; ++c) {
        const uint8_t m = At(p, c, r);
        ASSERT_TRUE(m == kCutInside || m == kCutOutline || m == kCutOutside) << "piece " << id;
        if (m == kCutOutside) continue;
        int& o = owner[static_cast<size_t>(p.y + r) * width + p.x + c];
        ASSERT_EQ(o, kNoPiece) << "pixel " << p.x + c << "," << p.y + r << " in pieces " << o << " and " << id;
        o = id;
      }
  }
  for (size_t i = 0; i < owner.size(); ++i)
    ASSERT_NE(owner[i], kNoPiece) << "pixel " << i % width << "," << i / width << " in no piece";
  for (int id = 0; id < n; ++id) {
    const CutPiece& p = cut.pieces[id];
    for (int r = 0; r < p.height; ++r)
      for (int c = 0; c < p.width; ++c) {
        if (!In(p, c, r)) continue;
        const int x = p.x + c, y = p.y + r;
        bool edge = false;
        for (auto [ax, ay] : {std::pair{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}})
          edge |= ax < 0 || ay < 0 || ax >= width || ay >= height || owner[static_cast<size_t>(ay) * width + ax] != id;
        ASSERT_EQ(At(p, c, r), edge ? kCutOutline : kCutInside) << "piece " << id << " at " << x << "," << y;
      }
  }

  // Each piece one 4-connected region, holding its reference point.
  for (int id = 0; id < n; ++id) {
    const CutPiece& p = cut.pieces[id];
    ASSERT_TRUE(In(p, p.refX, p.refY)) << "piece " << id << " reference point outside it";
    std::vector<uint8_t> seen(p.mask.size(), 0);
    std::vector<std::pair<int, int>> stack{{p.refX, p.refY}};
    seen[static_cast<size_t>(p.refY) * p.width + p.refX] = 1;
    size_t reached = 0, area = 0;
    for (uint8_t m : p.mask) area += m != kCutOutside;
    while (!stack.empty()) {
      auto [c, r] = stack.back();
      stack.pop_back();
      ++reached;
      for (auto [ac, ar] : {std::pair{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}}) {
        if (!In(p, ac, ar) || seen[static_cast<size_t>(ar) * p.width + ac]) continue;
        seen[static_cast<size_t>(ar) * p.width + ac] = 1;
        stack.push_back({ac, ar});
      }
    }
    ASSERT_EQ(reached, area) << "piece " << id << " is in more than one region";
  }

  // Side k names the grid neighbour beyond it, which names this piece back on side k + 2 with the
  // opposite offset; border sides name no piece.
  const int di[4] = {0, 1, 0, -1}, dj[4] = {-1, 0, 1, 0};
  for (int id = 0; id < n; ++id) {
    const int i = id % cut.cols, j = id / cut.cols;
    for (int k = 0; k < 4; ++k) {
      const CutSide& s = cut.pieces[id].sides[k];
      const int ni = i + di[k], nj = j + dj[k];
      const bool border = ni < 0 || nj < 0 || ni >= cut.cols || nj >= cut.rows;
      ASSERT_EQ(s.neighbour, border ? kNoPiece : nj * cut.cols + ni) << "piece " << id << " side " << k;
      if (border) continue;
      const CutSide& back = cut.pieces[s.neighbour].sides[(k + 2) % 4];
      EXPECT_EQ(back.neighbour, id);
      EXPECT_EQ(back.dx, -s.dx);
      EXPECT_EQ(back.dy, -s.dy);
    }
  }

  // Laying piece 0 in place and every other piece by its neighbour's reference point plus the
  // side's offset puts every box where it belongs, and stamping the picture through the masks at
  // those places gives the picture back, every pixel once.
  std::vector<int> placedX(n, INT32_MIN), placedY(n, INT32_MIN);
  placedX[0] = 0, placedY[0] = 0;
  std::vector<int> queue{0};
  for (size_t q = 0; q < queue.size(); ++q) {
    const int id = queue[q];
    const CutPiece& p = cut.pieces[id];
    for (const CutSide& s : p.sides) {
      if (s.neighbour == kNoPiece || placedX[s.neighbour] != INT32_MIN) continue;
      const CutPiece& o = cut.pieces[s.neighbour];
      placedX[s.neighbour] = placedX[id] + p.refX + s.dx - o.refX;
      placedY[s.neighbour] = placedY[id] + p.refY + s.dy - o.refY;
      queue.push_back(s.neighbour);
    }
  }
  ASSERT_EQ(static_cast<int>(queue.size()), n) << "the side links do not reach every piece";
  std::vector<uint32_t> stamped(static_cast<size_t>(width) * height, 0);
  std::vector<uint8_t> times(stamped.size(), 0);
  for (int id = 0; id < n; ++id) {
    const CutPiece& p = cut.pieces[id];
    ASSERT_EQ(placedX[id], p.x) << "piece " << id;
    ASSERT_EQ(placedY[id], p.y) << "piece " << id;
    for (int r = 0; r < p.height; ++r)
      for (int c = 0; c < p.width; ++c) {
        if (!In(p, c, r)) continue;
        const size_t at = static_cast<size_t>(placedY[id] + r) * width + placedX[id] + c;
        stamped[at] = Pixel(p.x + c, p.y + r);
        ++times[at];
      }
  }
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      ASSERT_EQ(times[static_cast<size_t>(y) * width + x], 1);
      ASSERT_EQ(stamped[static_cast<size_t>(y) * width + x], Pixel(x, y));
    }
}

// Every inner edge has a tab on exactly one side: one of the two pieces reaches well past the grid
// line into the other (further than corners and bows ever move it), the other does not.
void CheckTabs(const GeneratedCut& cut) {
  const double cellW = static_cast<double>(cut.width) / cut.cols, cellH = static_cast<double>(cut.height) / cut.rows;
  const double reach = 0.15 * std::min(cellW, cellH);
  for (int j = 0; j < cut.rows; ++j)
    for (int i = 0; i < cut.cols; ++i) {
      const CutPiece& p = cut.pieces[j * cut.cols + i];
      if (i + 1 < cut.cols) {
        const CutPiece& q = cut.pieces[j * cut.cols + i + 1];
        const double line = (i + 1) * cellW;
        const bool pOut = p.x + p.width > line + reach, qOut = q.x < line - reach;
        EXPECT_NE(pOut, qOut) << "edge between " << i << "," << j << " and its right neighbour";
      }
      if (j + 1 < cut.rows) {
        const CutPiece& q = cut.pieces[(j + 1) * cut.cols + i];
        const double line = (j + 1) * cellH;
        const bool pOut = p.y + p.height > line + reach, qOut = q.y < line - reach;
        EXPECT_NE(pOut, qOut) << "edge between " << i << "," << j << " and the piece below";
      }
    }
  // No two pieces alike: every mask differs from every other.
  std::set<std::string> masks;
  for (const CutPiece& p : cut.pieces)
    EXPECT_TRUE(masks.insert(std::to_string(p.width) + "x" + std::to_string(p.height) + ":" +
                             std::string(p.mask.begin(), p.mask.end()))
                    .second);
}

void PrintTo(const Shape& s, std::ostream* os) { *os << s.name << " " << s.width << "x" << s.height; }

class CutRules : public ::testing::TestWithParam<std::tuple<int, Shape>> {};

TEST_P(CutRules, EveryPixelOnceOneRegionLinkedBothWaysAndTabbed) {
  const auto [count, shape] = GetParam();
  const GeneratedCut cut = GenerateCut(shape.width, shape.height, count, 0x5EED0000u + count);
  CheckCut(cut, shape.width, shape.height, count);
  if (HasFatalFailure()) return;
  CheckTabs(cut);
}

INSTANTIATE_TEST_SUITE_P(CountsAndShapes, CutRules, ::testing::Combine(::testing::ValuesIn(kCounts), ::testing::ValuesIn(kShapes)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "On" + std::get<1>(info.param).name;
                         });

// The smallest cells the generator allows, on many seeds: where tabs come closest.
TEST(CutGenerator, SmallestCellsKeepTheRulesOnManySeeds) {
  for (uint64_t seed = 1; seed <= 6; ++seed) {
    const GeneratedCut cut = GenerateCut(960 + static_cast<int>(seed), 600, 1000, seed);
    ASSERT_EQ(cut.cols, 40);
    ASSERT_EQ(cut.rows, 25);
    CheckCut(cut, 960 + static_cast<int>(seed), 600, 1000);
    if (HasFatalFailure()) return;
  }
}

bool SameCut(const GeneratedCut& a, const GeneratedCut& b) {
  if (a.cols != b.cols || a.rows != b.rows || a.pieces.size() != b.pieces.size()) return false;
  for (size_t i = 0; i < a.pieces.size(); ++i) {
    const CutPiece &p = a.pieces[i], &q = b.pieces[i];
    if (p.x != q.x || p.y != q.y || p.width != q.width || p.height != q.height || p.refX != q.refX ||
        p.refY != q.refY || p.mask != q.mask)
      return false;
    for (int k = 0; k < 4; ++k)
      if (p.sides[k].neighbour != q.sides[k].neighbour || p.sides[k].dx != q.sides[k].dx ||
          p.sides[k].dy != q.sides[k].dy)
        return false;
  }
  return true;
}

// FNV-1a over every number and mask byte of a cut.
uint64_t Digest(const GeneratedCut& cut) {
  uint64_t h = 1469598103934665603ull;
  auto add = [&](int64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ static_cast<uint8_t>(v >> (8 * i))) * 1099511628211ull;
  };
  add(cut.cols), add(cut.rows);
  for (const CutPiece& p : cut.pieces) {
    for (int v : {p.x, p.y, p.width, p.height, p.refX, p.refY}) add(v);
    for (const CutSide& s : p.sides) add(s.neighbour), add(s.dx), add(s.dy);
    for (uint8_t m : p.mask) h = (h ^ m) * 1099511628211ull;
  }
  return h;
}

TEST(CutGenerator, SameSeedSameCutAnotherSeedAnother) {
  const GeneratedCut a = GenerateCut(1280, 800, 240, 42), b = GenerateCut(1280, 800, 240, 42);
  const GeneratedCut c = GenerateCut(1280, 800, 240, 43);
  EXPECT_TRUE(SameCut(a, b));
  EXPECT_FALSE(SameCut(a, c));
  ASSERT_EQ(a.pieces.size(), c.pieces.size());
  int differ = 0;
  for (size_t i = 0; i < a.pieces.size(); ++i) differ += a.pieces[i].mask != c.pieces[i].mask;
  EXPECT_GT(differ, static_cast<int>(a.pieces.size()) * 9 / 10) << "another seed should move nearly every piece";
  // The bytes themselves are pinned: integer arithmetic gives these on every machine and compiler,
  // and a change here changes every player's cut for the same seed.
  EXPECT_EQ(Digest(GenerateCut(640, 480, 48, 7)), 0xa2970a4d9ce2b86full);
}

// The grids of the large table's counts, as the generator's header lists them.
TEST(CutGenerator, GridsOfTheLargeTableCounts) {
  struct Row {
    int count;
    int grid[4][2];  // 4:3, 16:10, 3:4, 1:1
  };
  const Row rows[] = {
      {48, {{8, 6}, {8, 6}, {6, 8}, {7, 7}}},         {108, {{12, 9}, {13, 8}, {9, 12}, {11, 10}}},
      {160, {{15, 11}, {16, 10}, {11, 15}, {13, 12}}}, {240, {{17, 14}, {20, 12}, {14, 17}, {16, 15}}},
      {300, {{20, 15}, {23, 13}, {15, 20}, {18, 17}}}, {500, {{25, 20}, {28, 18}, {20, 25}, {23, 22}}},
      {750, {{31, 24}, {34, 22}, {24, 31}, {28, 27}}}, {1000, {{37, 27}, {40, 25}, {27, 37}, {32, 31}}},
  };
  const int sizes[4][2] = {{2048, 1536}, {2560, 1600}, {1536, 2048}, {2048, 2048}};
  for (const Row& row : rows)
    for (int s = 0; s < 4; ++s) {
      int cols = 0, rowsOut = 0;
      ASSERT_TRUE(ChooseCutGrid(sizes[s][0], sizes[s][1], row.count, cols, rowsOut));
      EXPECT_EQ(cols, row.grid[s][0]) << row.count << " on " << sizes[s][0] << "x" << sizes[s][1];
      EXPECT_EQ(rowsOut, row.grid[s][1]) << row.count << " on " << sizes[s][0] << "x" << sizes[s][1];
    }
}

TEST(CutGenerator, RefusesWhatItCannotCut) {
  struct Case {
    int width, height, count;
  };
  for (const Case& c : {Case{1280, 800, 23}, Case{1280, 800, 1001}, Case{0, 800, 100}, Case{1280, -1, 100},
                        Case{4097, 800, 100}, Case{1280, 4097, 100},
                        Case{400, 300, 1000},   // cells under the smallest allowed
                        Case{4096, 24, 100}}) {  // one row of cells at most
    const GeneratedCut cut = GenerateCut(c.width, c.height, c.count, 1);
    EXPECT_TRUE(cut.pieces.empty()) << c.width << "x" << c.height << " " << c.count;
    EXPECT_EQ(cut.cols * cut.rows, 0);
  }
  // The largest picture and count are cut.
  EXPECT_EQ(GenerateCut(4096, 4096, 1000, 1).pieces.size(), 992u);
}

}  // namespace
