// A box of window pixels, and the small set operations the damage list and the clipping need.
#pragma once

#include <algorithm>
#include <cstdint>

struct WindowBox {
  int32_t x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowBox&) const = default;
  bool Empty() const { return w <= 0 || h <= 0; }
  // Widened before multiplying, as 65536 x 65536 overflows 32 bits; without the Empty test two
  // negative sides would give a positive area.
  int64_t Area() const { return Empty() ? 0 : int64_t{w} * h; }
  int32_t Right() const { return x + w; }
  int32_t Bottom() const { return y + h; }
};

// Right and Bottom are exclusive, so boxes that only touch share nothing: x 0, w 4 and x 4, w 4
// give x0 = x1 = 4 and the zero box.
inline WindowBox Intersect(const WindowBox& a, const WindowBox& b) {
  const int32_t x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int32_t x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

inline WindowBox Union(const WindowBox& a, const WindowBox& b) {
  // An empty box is passed over, or a default one at (0, 0) would stretch the result to the
  // origin.
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.Right(), b.Right()) - x0, std::max(a.Bottom(), b.Bottom()) - y0};
}

inline bool Overlaps(const WindowBox& a, const WindowBox& b) { return !Intersect(a, b).Empty(); }
