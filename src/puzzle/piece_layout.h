// How a piece shape is stored: a 48-byte header, then width x height mask bytes row by row. The
// same header from the turn on (the tail) follows the pixels in a saved group record. Shared by
// the game, which reads both, and the tools that cut pieces.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "pack/bytes.h"

// One side of a piece: who lies beyond it and where that piece's reference point is when both lie
// in place. `spare` is carried along and never interpreted.
struct SideLink {
  uint8_t neighbour = 0;
  int8_t dx = 0;
  int8_t dy = 0;
  uint8_t spare = 0;
};
static_assert(sizeof(SideLink) == 4);

namespace piece_layout {
// 32-bit fields.
constexpr size_t kX = 0;
constexpr size_t kY = 4;
constexpr size_t kOffsetX = 8;
constexpr size_t kOffsetY = 12;
constexpr size_t kWidth = 16;
constexpr size_t kHeight = 20;
constexpr size_t kReserved = 24;  // written as 0, never read
// Bytes.
constexpr size_t kTurn = 28;  // a stored cut is upright: 0
constexpr size_t kRefX = 29;
constexpr size_t kRefY = 30;
constexpr size_t kId = 31;
constexpr size_t kSides = 32;  // four links clockwise from the top: neighbour, dx, dy, spare
constexpr size_t kSideBytes = 4;
constexpr size_t kHeaderSize = kSides + 4 * kSideBytes;
static_assert(kHeaderSize == 48);
// The tail: turn, reference point, id and links.
constexpr size_t kTailSize = kHeaderSize - kTurn;

// The header of an upright, unshifted shape, as the cutting tools store it.
inline void AppendHeader(std::vector<uint8_t>& out, int32_t x, int32_t y, int32_t width, int32_t height, int refX,
                         int refY, uint8_t id, const SideLink (&sides)[4]) {
  for (int32_t v : {x, y, 0, 0, width, height, 0}) Append32(out, static_cast<uint32_t>(v));
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(refX));
  out.push_back(static_cast<uint8_t>(refY));
  out.push_back(id);
  for (const SideLink& s : sides) {
    out.push_back(s.neighbour);
    out.push_back(static_cast<uint8_t>(s.dx));
    out.push_back(static_cast<uint8_t>(s.dy));
    out.push_back(s.spare);
  }
}
}  // namespace piece_layout
