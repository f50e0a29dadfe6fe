// The part of the screen that dragged groups and the tray keep to: inside the wooden frame and
// below the title bar, which also keeps them clear of the Menu button on it.
#pragma once

#include "gfx/blit.h"
#include "res/puzzle_picture.h"

struct TableArea {
  int left, top, right, bottom;  // inclusive
};

// It starts where the puzzle picture does.
inline constexpr TableArea kTableArea{PuzzlePicture::kTableX, PuzzlePicture::kTableY, 791, 591};

// Cuts the move (dx, dy) of `box` so that the moved box lies inside the area. A box that lies
// outside already is brought inside; one larger than the area covers it, as far in as it goes.
void KeepBoxInside(const Placement& box, int& dx, int& dy, const TableArea& area = kTableArea);
// The tray's body `rect` after a resize from `old`: every edge the resize moved stops where the
// two-pixel frame around it would leave the area.
Placement KeepTrayRectInside(const Placement& old, Placement rect, const TableArea& area = kTableArea);
