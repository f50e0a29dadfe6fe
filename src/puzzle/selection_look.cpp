#include "puzzle/selection_look.h"

#include <algorithm>
#include <cstring>

#include "gfx/blit.h"
#include "gfx/damage.h"
#include "gfx/pixel_layout.h"
#include "platform/platform.h"

void TintRect(const DrawTarget& to, int left, int top, int right, int bottom, const PixelLayout& layout) {
  uint16_t* surface = to.pixels;
  if (!surface) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, kScreenWidth - 1);
  bottom = std::min(bottom, kScreenHeight - 1);
  if (left > right || top > bottom) return;
  NoteDrawn(to, left, top, right + 1, bottom + 1);
  // Three quarters of each channel plus a quarter of the tint: the low bits go before each shift.
  const auto low = [](uint16_t m) { return static_cast<uint16_t>(m & (~m + 1)); };
  const PixelLayout& l = layout;
  const uint16_t lows = static_cast<uint16_t>(low(l.redMask) | low(l.greenMask) | low(l.blueMask));
  const uint16_t keep1 = static_cast<uint16_t>(~lows);
  const uint16_t keep2 = static_cast<uint16_t>(~(lows | lows << 1));
  const uint16_t tint = static_cast<uint16_t>((MakeColour(l, 225, 240, 255) & keep2) >> 2);
  const uint16_t half = static_cast<uint16_t>(keep1 >> 1);
  const uint16_t quarter = static_cast<uint16_t>(keep2 >> 2);
  // Four pixels at a time in one 64-bit word: the masks also drop what a shift brings over from
  // the next pixel, and no sum carries out of its own channel.
  const uint64_t half4 = half * 0x0001000100010001ull;
  const uint64_t quarter4 = quarter * 0x0001000100010001ull;
  const uint64_t tint4 = tint * 0x0001000100010001ull;
  const int n = right - left + 1;
  for (int y = top; y <= bottom; ++y) {
    uint16_t* row = surface + y * kScreenWidth + left;
    int x = 0;
    for (; x + 4 <= n; x += 4) {
      uint64_t p;
      std::memcpy(&p, row + x, sizeof p);
      p = ((p >> 1) & half4) + ((p >> 2) & quarter4) + tint4;
      std::memcpy(row + x, &p, sizeof p);
    }
    for (; x < n; ++x) {
      const uint16_t p = row[x];
      row[x] = static_cast<uint16_t>(((p >> 1) & half) + ((p >> 2) & quarter) + tint);
    }
  }
}
