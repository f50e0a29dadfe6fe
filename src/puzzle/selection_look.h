// How the selection shows: a light tint over its rectangle under a thin white frame.
#pragma once

#include "gfx/pixel_layout.h"

struct DrawTarget;

// Lightens the inside of the rectangle (inclusive bounds, clipped to the screen) a quarter of
// the way to a pale blue.
void TintRect(const DrawTarget& to, int left, int top, int right, int bottom, const PixelLayout& layout);
