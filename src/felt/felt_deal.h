// The felt of a new puzzle and the deal: every piece its own group, laid apart from every other
// in the felt's free room (outside the picture's place and the tray).
#pragma once

#include <cstdint>
#include <vector>

#include "felt/felt_state.h"
#include "puzzle/cut_generator.h"

class RandomGenerator;

namespace felt {

struct FeltLayout {
  Box felt;
  Point place;  // the picture's origin, centred
  Box tray;     // the first tray, at the right margin
};

// Room a tray leaves at its sides and between its groups.
constexpr int32_t kTrayPad = 8;
constexpr int32_t kTrayGap = 6;

// The felt for a w x h picture: the picture's aspect and three times its area, grown by `grow`
// steps of 2 per cent in each direction (a deal that does not fit asks for more room). The tray
// takes a third of the right margin, and at least room for `widestPiece` (when the margin has
// it).
FeltLayout LayOutFelt(int32_t w, int32_t h, int grow, int32_t widestPiece);

// The first tray of a felt: a third of the right margin, at least `widestPiece` and its padding
// wide when the margin has room, as tall as the picture beside it.
Box MarginTray(const Box& felt, const Point& place, int32_t w, int32_t h, int32_t widestPiece);

// The gap the deal leaves between two pieces' boxes.
constexpr int32_t kDealGap = 3;

// One group per piece, in shelves of falling height around the place and the tray, turned at
// random when `rotate`. False when the pieces do not fit (`groups` then undefined).
bool DealPieces(const cutgen::GeneratedCut& cut, const FeltLayout& layout, bool rotate, RandomGenerator& random,
                std::vector<Group>& groups);

// Top-left corners for boxes of the given sizes laid in rows from (left, top), `width` wide,
// `gap` apart; the first `skipRows` rows are lifted above `top` (a scrolled tray). `rows` is
// set to the number of rows.
std::vector<Point> LayRows(const std::vector<Box>& sizes, int32_t left, int32_t top, int32_t width, int32_t gap,
                           int32_t skipRows, int32_t& rows);

}  // namespace felt
