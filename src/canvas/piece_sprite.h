// One piece of the large table drawn at one scale and turn: its picture pixels sampled through its
// mask (area-averaged below 1:1, exact at 1:1, nearest above), its outline only on the sides that
// meet the felt, and the soft shadow it casts. Made once per piece, joins, turn and scale; drawing
// it is a blend of kept pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "canvas/window_box.h"
#include "puzzle/cut_generator.h"

class Canvas;

struct PictureView {
  const uint32_t* pixels = nullptr;  // width x height, 0xFFRRGGBB
  int width = 0, height = 0;
  // Optional: the picture at half and a quarter of its size (each pixel the mean of the 2 x 2 or
  // 4 x 4 it stands for, ceil(width / 2) wide and so on), read instead when zoomed out that far.
  const uint32_t* half = nullptr;
  const uint32_t* quarter = nullptr;
};

// The picture at 1 / (1 << shift) of its size, as PictureView::half and quarter hold it.
std::vector<uint32_t> ReducePicture(const PictureView& picture, int shift);

// The eight grid neighbours of a piece, clockwise from the one above; bit k of a join mask says
// that neighbour k lies in the same group.
constexpr int kNeighbourDx[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int kNeighbourDy[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

// The scales a sprite is made for, in 1024ths of a window pixel per picture pixel.
constexpr int32_t kMinSpriteScale = 1, kMaxSpriteScale = 4096;

struct PieceSprite {
  struct Span {
    int32_t from = 0, to = 0;  // the columns of a row that are not clear
  };
  // Relative to the window pixel where the group's picture origin stands.
  int32_t x = 0, y = 0, w = 0, h = 0;
  std::vector<uint32_t> pixels;  // premultiplied 0xAARRGGBB, w x h
  std::vector<Span> spans;       // one a row
  int32_t shadowX = 0, shadowY = 0, shadowW = 0, shadowH = 0;
  std::vector<uint8_t> shadow;  // what is taken away, of 256
  std::vector<Span> shadowSpans;

  size_t Bytes() const;
};

// Makes piece `piece` of `cut` at `scale` under `turn`, its outline left off where it meets a
// neighbour of `joined`. False, and nothing made, when the piece, picture or scale is unfit.
bool BuildPieceSprite(const PictureView& picture, const cutgen::GeneratedCut& cut, int piece, uint8_t joined,
                      int turn, int32_t scale, PieceSprite& out);

// Blends the sprite (or darkens by its shadow) with its origin at window pixel (ox, oy), within `clip`.
void DrawPieceSprite(const PieceSprite& s, int64_t ox, int64_t oy, Canvas& canvas, const WindowBox& clip);
void DrawPieceShadow(const PieceSprite& s, int64_t ox, int64_t oy, Canvas& canvas, const WindowBox& clip);
