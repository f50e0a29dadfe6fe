// Pieces built in the tests: a shape with chosen box, offsets, reference point, turn, id and side
// links, whose pixels a pattern gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "puzzle/piece.h"

namespace test_support {

constexpr uint8_t kNoNeighbour = 0xFF;  // a side on the picture's border

struct PieceToMake {
  uint8_t id = 0;
  int x = 0, y = 0, w = 10, h = 10;
  int refX = 5, refY = 5;
  std::array<SideLink, 4> sides{SideLink{kNoNeighbour, 0, 0, 0}, SideLink{kNoNeighbour, 0, 0, 0},
                                SideLink{kNoNeighbour, 0, 0, 0}, SideLink{kNoNeighbour, 0, 0, 0}};
  int offsetX = 0, offsetY = 0;
  uint8_t turn = 0;
};

// One piece of the spec; pixel i gets pattern(i). Its bounds are the shape's box.
template <class F>
std::unique_ptr<Piece> MakePiece(const PieceToMake& spec, F pattern) {
  auto piece = std::make_unique<Piece>();
  auto s = std::make_unique<PieceShape>();
  s->x = spec.x;
  s->y = spec.y;
  s->offsetX = spec.offsetX;
  s->offsetY = spec.offsetY;
  s->width = spec.w;
  s->height = spec.h;
  s->turn = spec.turn;
  s->refX = static_cast<int8_t>(spec.refX);
  s->refY = static_cast<int8_t>(spec.refY);
  s->id = spec.id;
  for (size_t k = 0; k < 4; ++k) s->sides[k] = spec.sides[k];
  s->storage = std::make_unique<uint8_t[]>(s->PixelCount());
  s->pixels = s->storage.get();
  for (size_t i = 0; i < s->PixelCount(); ++i) s->pixels[i] = pattern(i);
  piece->bounds = Placement{spec.x, spec.y, spec.offsetX, spec.offsetY, spec.w, spec.h};
  piece->shape = std::move(s);
  return piece;
}
}  // namespace test_support
