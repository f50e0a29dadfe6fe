/*
 * Sizes the pixel frame and fills boxes in it.
 */
#include "canvas/canvas.h"

#include <algorithm>

void Canvas::Resize(int w, int h) {
  // The floor of 1 leaves a 0 x 0 window with one opaque black pixel.
  width_ = std::max(1, w);
  height_ = std::max(1, h);
  pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0xFF000000u);
}

void Canvas::Fill(int x, int y, int w, int h, uint32_t colour) {
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(width_, x + w), y1 = std::min(height_, y + h);
  for (int row = y0; row < y1; ++row) std::fill(Row(row) + x0, Row(row) + x1, colour);
}
