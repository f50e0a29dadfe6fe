/*
 * Draws a picture normally, then blends its opaque pixels in the back buffer with grey, in
 * whatever 16-bit channel layout the display has.
 */
#include "ui/dimmed.h"

#include <algorithm>

#include "gfx/damage.h"
#include "gfx/display.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"
#include "res/picture.h"

namespace ui {
void DrawDimmed(Display& display, Picture* p) {
  if (!p) return;
  p->Draw(display.Target());
  const Placement* at = p->GetPlacement();
  uint16_t* frame = display.BackPixels();
  if (!at || !frame) return;
  // Half of each channel plus half of grey: the lowest bit of every channel is dropped first.
  const auto low = [](uint16_t m) { return static_cast<uint16_t>(m & (~m + 1)); };
  const PixelLayout& l = display.Layout();
  // Without its lowest bit, a channel can be shifted right without spilling into the one below;
  // for 5-6-5 the mask is 0xF7DE.
  const uint16_t keep = static_cast<uint16_t>(~(low(l.redMask) | low(l.greenMask) | low(l.blueMask)));
  const uint16_t grey = static_cast<uint16_t>((MakeColour(l, 150, 150, 150) & keep) >> 1);
  // Clipped to the screen because the loop below indexes the frame directly; right and bottom are
  // exclusive.
  const int left = std::max(0, at->x + at->offsetX), top = std::max(0, at->y + at->offsetY);
  const int right = std::min(kScreenWidth, at->x + at->offsetX + at->width);
  const int bottom = std::min(kScreenHeight, at->y + at->offsetY + at->height);
  NoteDrawn(display.Target(), left, top, right, bottom);
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) {
      if (!p->HitTest(x, y)) continue;
      uint16_t& px = frame[y * kScreenWidth + x];
      // Two halves cannot carry into the next channel: in five bits, at most 15 + 15 = 30.
      px = static_cast<uint16_t>(((px & keep) >> 1) + grey);
    }
}
}  // namespace ui
