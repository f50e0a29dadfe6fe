// Text into the 32-bit window frame through the platform's rasterizer, which draws into an
// 800 x 600 16-bit surface: the text is drawn white on black into a scratch surface of that size,
// and its green channel (the finest of 5-6-5) is read back as coverage and blended in the colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "canvas/window_box.h"

class Canvas;
class FontCache;
struct FontRequest;

class CanvasText {
 public:
  // Draws `text` with its cell's top-left corner at (x, y) in `colour` (0xFFRRGGBB), only inside
  // `clip` and the canvas; text past the scratch surface's 800 x 600 is cut. Returns the box it
  // may have written (empty when nothing).
  WindowBox Draw(FontCache& fonts, Canvas& canvas, int x, int y, std::string_view text, const FontRequest* font,
                 uint32_t colour, const WindowBox& clip);
  size_t MemoryBytes() const { return scratch_.capacity() * sizeof(uint16_t); }

 private:
  std::vector<uint16_t> scratch_;  // kept black between draws
};
