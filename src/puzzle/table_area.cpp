/*
 * Cuts moves and resizes down to the table area: a moved box keeps its size and has its step
 * shortened, while a resized tray gives up size at the edges that moved.
 */
#include "puzzle/table_area.h"

#include <algorithm>

namespace {
// The new start of a span of `length` at `start` moved by `delta`, kept within lo..hi.
int KeepSpan(int start, int length, int delta, int lo, int hi) {
  const int last = hi - length + 1;
  // A span longer than the area makes last smaller than lo, so the bounds are put in order for
  // std::clamp: 120 pixels in 0..99 may start at -20..0.
  return std::clamp(start + delta, std::min(lo, last), std::max(lo, last)) - start;
}
}  // namespace

void KeepBoxInside(const Placement& box, int& dx, int& dy, const TableArea& area) {
  dx = KeepSpan(box.x, box.width, dx, area.left, area.right);
  dy = KeepSpan(box.y, box.height, dy, area.top, area.bottom);
}

Placement KeepTrayRectInside(const Placement& old, Placement r, const TableArea& area) {
  constexpr int kFrame = 2;
  if (r.x != old.x && r.x - kFrame < area.left) {
    const int cut = area.left + kFrame - r.x;
    // Moving x and width by the same cut leaves the right edge where it was, which the right-edge
    // test below relies on.
    r.x += cut;
    r.width -= cut;
  }
  if (r.y != old.y && r.y - kFrame < area.top) {
    const int cut = area.top + kFrame - r.y;
    r.y += cut;
    r.height -= cut;
  }
  if (r.x + r.width != old.x + old.width && r.x + r.width - 1 + kFrame > area.right)
    r.width = area.right - kFrame - r.x + 1;
  if (r.y + r.height != old.y + old.height && r.y + r.height - 1 + kFrame > area.bottom)
    r.height = area.bottom - kFrame - r.y + 1;
  return r;
}
