// Finding the opaque stretches of a picture; see opaque_spans.h.
#include "gfx/opaque_spans.h"

#include <algorithm>

namespace {
// Sorts each row's 16-pixel blocks into empty, solid and mixed, drops the empty ones and joins
// neighbours of the same kind into one span.
constexpr int kBlock = 16;
}

void FindOpaqueSpans(const uint16_t* pixels16, int width, int height, OpaqueSpans& out) {
  out.spans.clear();
  out.rowStart.clear();
  out.rowStart.reserve(static_cast<size_t>(std::max(height, 0)) + 1);
  out.rowStart.push_back(0);
  for (int r = 0; r < height; ++r) {
    const uint16_t* row = pixels16 + static_cast<size_t>(r) * width;
    for (int x = 0; x < width; x += kBlock) {
      const int n = std::min(kBlock, width - x);
      int zeros = 0;
      for (int i = 0; i < n; ++i) zeros += row[x + i] == 0;
      if (zeros == n) continue;
      const bool mixed = zeros != 0;
      // rowStart.back() is the span count before this row, so a block never joins the row above. A
      // 40-pixel row with only its last block mixed gives spans 0+32 solid and 32+8 mixed.
      if (out.spans.size() > out.rowStart.back()) {
        OpaqueSpan& last = out.spans.back();
        if (last.mixed == mixed && last.start + last.length == static_cast<uint32_t>(x)) {
          last.length += n;
          continue;
        }
      }
      out.spans.push_back(OpaqueSpan{static_cast<uint32_t>(x), static_cast<uint32_t>(n), mixed});
    }
    out.rowStart.push_back(static_cast<uint32_t>(out.spans.size()));
  }
}
