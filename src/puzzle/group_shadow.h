// The soft shadow a group casts on the table: a blurred copy of its outline, offset down and to
// the right, darkening only what the group itself does not cover. A group lying on the table casts
// a short one; the dragged group, lifted, a longer and softer one. Each is made once per group
// shape and kept in the lead; a frame only darkens the kept pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "gfx/pixel_layout.h"

class Piece;
struct DrawTarget;

struct GroupShadow {
  // What the kept shadow was made for.
  int32_t groupSize = 0;
  uint8_t turn = 0;
  uint8_t leadId = 0;
  const uint16_t* palette = nullptr;
  // Relative to the lead's box corner.
  int32_t left = 0;
  int32_t top = 0;
  struct Run {
    int32_t row;
    int32_t start;
    int32_t length;
    int32_t offset;  // of its first factor in `factors`
  };
  std::vector<Run> runs;
  std::vector<uint8_t> factors;  // what is kept of each pixel, in 32nds
};

// Darkens the table under the group's shadow; `lifted` for the group being dragged.
void DrawGroupShadow(const DrawTarget& to, const Piece& lead, const uint16_t* palette, bool lifted, const PixelLayout& layout);
