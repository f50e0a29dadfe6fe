// Small pieces and groups built in the tests: opaque boxes with chosen ids, reference points and
// side links, and a palette whose only transparent index is 0.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "piece_maker.h"
#include "puzzle/piece.h"

namespace puzzle_test {

constexpr uint8_t kNone = test_support::kNoNeighbour;  // a side on the picture's border

inline const uint16_t* TestPalette() {
  static const std::array<uint16_t, 256> palette = [] {
    std::array<uint16_t, 256> p{};
    for (int i = 1; i < 256; ++i) p[static_cast<size_t>(i)] = static_cast<uint16_t>(0x0841 * (i % 31 + 1));
    return p;
  }();
  return palette.data();
}

using test_support::PieceToMake;

// Pixels are opaque (index 2) except where `pattern` is given: pixel i gets pattern(i).
template <class F>
Piece* MakePieceWith(const PieceToMake& spec, F pattern) {
  return test_support::MakePiece(spec, pattern).release();
}

inline Piece* MakePiece(const PieceToMake& spec) {
  return MakePieceWith(spec, [](size_t) { return uint8_t{2}; });
}

// A row of `n` pieces 20 x 20 side by side from (x, y), ids first..first+n-1, each linked to the
// next on side 1 (right) and back on side 3 (left); reference points at the centres.
inline std::array<PieceToMake, 8> RowSpecs(int n, uint8_t first, int x, int y) {
  std::array<PieceToMake, 8> specs{};
  for (int i = 0; i < n; ++i) {
    PieceToMake& s = specs[static_cast<size_t>(i)];
    s.id = static_cast<uint8_t>(first + i);
    s.x = x + 20 * i;
    s.y = y;
    s.w = 20;
    s.h = 20;
    s.refX = 10;
    s.refY = 10;
    if (i + 1 < n) s.sides[1] = SideLink{static_cast<uint8_t>(first + i + 1), 20, 0, 0};
    if (i > 0) s.sides[3] = SideLink{static_cast<uint8_t>(first + i - 1), -20, 0, 0};
  }
  return specs;
}

// The pieces of RowSpecs chained into one group led by the first.
inline Piece* MakeRowGroup(int n, uint8_t first, int x, int y) {
  auto specs = RowSpecs(n, first, x, y);
  Piece* lead = MakePiece(specs[0]);
  for (int i = 1; i < n; ++i) lead->Append(std::unique_ptr<Piece>(MakePiece(specs[static_cast<size_t>(i)])));
  lead->bounds = Placement{x, y, 0, 0, 20 * n, 20};
  return lead;
}

}  // namespace puzzle_test
