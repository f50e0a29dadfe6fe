// Piece cuts made in the game at the start of a puzzle: a grid of classic tab-and-blank pieces for
// any picture of up to 4096 x 4096 pixels and 24 to 1000 pieces, as a plain value.
//
// The whole cut is integer arithmetic (sub-pixel fixed point) driven by its own generator, so a
// seed and a size give the same bytes on every machine and compiler.
//
// Grids the large table's counts give (cols x rows = pieces):
//
//   count   4:3 (2048x1536)   16:10 (2560x1600)   3:4 (1536x2048)   1:1 (2048x2048)
//     48     8 x 6  =   48     8 x 6  =   48      6 x 8  =   48     7 x 7  =   49
//    108    12 x 9  =  108    13 x 8  =  104      9 x 12 =  108    11 x 10 =  110
//    160    15 x 11 =  165    16 x 10 =  160     11 x 15 =  165    13 x 12 =  156
//    240    17 x 14 =  238    20 x 12 =  240     14 x 17 =  238    16 x 15 =  240
//    300    20 x 15 =  300    23 x 13 =  299     15 x 20 =  300    18 x 17 =  306
//    500    25 x 20 =  500    28 x 18 =  504     20 x 25 =  500    23 x 22 =  506
//    750    31 x 24 =  744    34 x 22 =  748     24 x 31 =  744    28 x 27 =  756
//   1000    37 x 27 =  999    40 x 25 = 1000     27 x 37 =  999    32 x 31 =  992
//
// (tests/puzzle/cut_generator_test.cpp holds this table and checks it.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cutgen {

constexpr int kMinPieces = 24;
constexpr int kMaxPieces = 1000;
constexpr int kMaxSide = 4096;
// The narrowest cell that still leaves room for a tab with a neck and a gap to the next tab.
constexpr int kMinCellSide = 24;

// Mask bytes, as the built cuts store them.
constexpr uint8_t kCutInside = 0xFF;
constexpr uint8_t kCutOutline = 0xA0;  // a pixel whose 4-neighbour lies outside the piece
constexpr uint8_t kCutOutside = 0x00;

constexpr int kNoPiece = -1;

// Sides clockwise from the top, as the built cuts order them; side k faces side (k + 2) % 4.
enum CutSideIndex { kSideTop = 0, kSideRight = 1, kSideBottom = 2, kSideLeft = 3 };

struct CutSide {
  int neighbour = kNoPiece;  // the piece beyond this side, or kNoPiece on the picture's border
  int dx = 0, dy = 0;        // from this piece's reference point to the neighbour's, both in place
};

struct CutPiece {
  int x = 0, y = 0, width = 0, height = 0;  // the box, in picture pixels
  int refX = 0, refY = 0;                   // the reference point, from the box's top-left corner
  CutSide sides[4];
  std::vector<uint8_t> mask;  // width x height bytes, rows top first: kCutInside, kCutOutline, kCutOutside
};

struct GeneratedCut {
  int width = 0, height = 0;  // the picture
  int cols = 0, rows = 0;
  std::vector<CutPiece> pieces;  // row by row from the top-left; piece 0's box starts at (0, 0)
};

// The grid nearest to `pieceCount` whose pieces are nearest to square: the least of
// |cols x rows - count| / count + |piece aspect - 1| / 4 (aspect as long side over short side),
// with cells of at least kMinCellSide pixels and no longer than 3:2. False, and 0 x 0, when no
// grid fits.
bool ChooseCutGrid(int width, int height, int pieceCount, int& cols, int& rows);

// Cuts a width x height picture into about pieceCount pieces. An empty cut (no pieces, grid 0 x 0)
// when the size or count is out of range, or no grid comes within a tenth of the count.
GeneratedCut GenerateCut(int width, int height, int pieceCount, uint64_t seed);

// Bytes a cut holds: its pieces and their masks.
size_t CutMemory(const GeneratedCut& cut);

// splitmix64: small, fast and the same everywhere; the built cuts of the classic table use it too.
class CutRandom {
 public:
  explicit CutRandom(uint64_t seed) : state(seed) {}
  uint64_t Next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  bool Coin() { return (Next() >> 63) != 0; }
  // Uniform in lo..hi, both included (hi - lo below 2^32).
  int Between(int lo, int hi) {
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo + 1);
    return lo + static_cast<int>(((Next() >> 32) * span) >> 32);
  }

 private:
  uint64_t state;
};

}  // namespace cutgen
