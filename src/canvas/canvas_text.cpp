/*
 * Lets the platform draw the text into the scratch surface, then blends what lies inside the clip
 * onto the canvas pixel by pixel. The scratch must be black on entry, so each draw blackens what
 * it touched before it returns.
 */
#include "canvas/canvas_text.h"

#include <algorithm>

#include "canvas/canvas.h"
#include "platform/platform.h"
#include "platform/text.h"

WindowBox CanvasText::Draw(FontCache& fonts, Canvas& canvas, int x, int y, std::string_view text, const FontRequest* font,
                           uint32_t colour, const WindowBox& clip) {
  const WindowBox target = Intersect(clip, {0, 0, canvas.Width(), canvas.Height()});
  if (text.empty() || target.Empty()) return {};
  if (scratch_.empty()) scratch_.assign(static_cast<size_t>(kScreenWidth) * kScreenHeight, 0);
  TextSurface surface{scratch_.data(), PixelMasks{}};
  const PresentRect drawn = fonts.Rasterize(surface, 0, 0, text, font, 0x00FFFFFFu, false, 0);
  // Kept apart from the clipped `out`: glyph pixels hidden by the clip are still in the scratch
  // and must be cleared as well.
  const WindowBox in = Intersect({drawn.x, drawn.y, drawn.w, drawn.h}, {0, 0, kScreenWidth, kScreenHeight});
  const WindowBox out = Intersect({x + in.x, y + in.y, in.w, in.h}, target);
  for (int row = out.y; row < out.Bottom(); ++row) {
    const uint16_t* src = scratch_.data() + static_cast<size_t>(row - y) * kScreenWidth;
    uint32_t* dst = canvas.Row(row);
    for (int col = out.x; col < out.Right(); ++col) {
      // Six bits of green stretch to 0..255: 63 becomes 255 and 32 becomes 129.
      const uint32_t a = ((src[col - x] >> 5) & 63u) * 255u / 63u;
      if (a == 0) continue;
      const uint32_t d = dst[col];
      uint32_t px = 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t v = (((d >> shift) & 255u) * (255u - a) + ((colour >> shift) & 255u) * a + 127u) / 255u;
        px |= v << shift;
      }
      dst[col] = px;
    }
  }
  // Black again for the next text.
  for (int row = in.y; row < in.Bottom(); ++row)
    std::fill_n(scratch_.data() + static_cast<size_t>(row) * kScreenWidth + in.x, in.w, uint16_t{0});
  return out;
}
