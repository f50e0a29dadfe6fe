// The piece cuts: a grid of interlocking pieces over the 752 x 564 puzzle picture, each with its
// mask, reference point and four side links, and the byte layout of a shape blob.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace content {

constexpr int kPictureWidth = 752;
constexpr int kPictureHeight = 564;
// Mask bytes of a shape.
constexpr uint8_t kInside = 0xFF;
constexpr uint8_t kOutline = 0xA0;
constexpr uint8_t kOutside = 0x00;
// The neighbour named by a side on the picture's border: no piece has this id.
constexpr uint8_t kNoNeighbour = 0xFF;

struct SideOut {
  uint8_t neighbour = kNoNeighbour;
  int8_t dx = 0;
  int8_t dy = 0;
};

struct ShapeOut {
  int x = 0, y = 0, width = 0, height = 0;  // box in picture coordinates
  int8_t refX = 0, refY = 0;
  uint8_t id = 0;
  SideOut sides[4];  // top, right, bottom, left: clockwise from the top
  std::vector<uint8_t> mask;
};

struct PieceSetOut {
  int gridW = 0;
  int gridH = 0;
  std::vector<ShapeOut> pieces;  // by id: row by row from the top-left
};

// Cuts the picture into gridW x gridH pieces; the same seed gives the same cut. Fails (false,
// with a reason) only if the cut breaks one of the set's rules, which the generator checks.
bool MakePieceSet(int gridW, int gridH, uint64_t seed, PieceSetOut& out, std::string& error);

// The 48-byte stored shape header followed by the mask.
std::vector<uint8_t> ShapeBlob(const ShapeOut& shape);

}  // namespace content
