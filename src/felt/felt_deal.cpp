// Shelf packing: the pieces shuffled, then sorted by the height of their turned boxes, fill rows
// across the felt from the top; a row steps over the place and the tray where it crosses them.
#include "felt/felt_deal.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "platform/random.h"

namespace felt {

namespace {
bool Overlaps(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

FeltLayout LayOutFelt(int32_t w, int32_t h, int grow, int32_t widestPiece) {
  double scale = std::sqrt(3.0);
  for (int i = 0; i < grow; ++i) scale *= 1.02;
  FeltLayout l;
  l.felt = {0, 0, static_cast<int32_t>(std::lround(w * scale)), static_cast<int32_t>(std::lround(h * scale))};
  l.place = {(l.felt.w - w) / 2, (l.felt.h - h) / 2};
  l.tray = MarginTray(l.felt, l.place, w, h, widestPiece);
  return l;
}

Box MarginTray(const Box& felt, const Point& place, int32_t w, int32_t h, int32_t widestPiece) {
  const int32_t margin = felt.x + felt.w - place.x - w;
  // The cap of three quarters, with the eighth left free at the right edge, keeps the tray clear
  // of the picture. With w 1000 and a felt 1732 wide, place.x is 366 and the margin 366; a widest
  // piece of 200 asks for 216, above the third (122) and below the cap (274), so the tray starts
  // at 1732 - 216 - 45 = 1471.
  const int32_t trayW =
      std::max<int32_t>(std::min(std::max(margin / 3, widestPiece + 2 * kTrayPad), margin * 3 / 4), 1);
  return {felt.x + felt.w - trayW - margin / 8, place.y, trayW, h};
}

bool DealPieces(const cutgen::GeneratedCut& cut, const FeltLayout& layout, bool rotate, RandomGenerator& random,
                std::vector<Group>& groups) {
  const int32_t n = static_cast<int32_t>(cut.pieces.size());
  std::vector<int32_t> order(static_cast<size_t>(n));
  std::iota(order.begin(), order.end(), 0);
  for (int32_t i = n - 1; i > 0; --i) {
    const int32_t j = ((random.Next() << 15) | random.Next()) % (i + 1);
    std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(j)]);
  }
  groups.assign(static_cast<size_t>(n), Group{});
  std::vector<Box> turned(static_cast<size_t>(n));  // each piece's felt box about its origin
  for (int32_t p = 0; p < n; ++p) {
    const cutgen::CutPiece& c = cut.pieces[static_cast<size_t>(p)];
    Group& g = groups[static_cast<size_t>(p)];
    g.pieces = {p};
    g.turn = rotate ? static_cast<uint8_t>(random.Next() & 3) : 0;
    turned[static_cast<size_t>(p)] = TurnBox(g.turn, {c.x, c.y, c.width, c.height});
  }
  // Stable, so that pieces of equal height keep their shuffled order. Falling height also means
  // the first piece of a row is its tallest, so rowH, set from that piece, holds for the rest.
  std::stable_sort(order.begin(), order.end(), [&](int32_t a, int32_t b) {
    return turned[static_cast<size_t>(a)].h > turned[static_cast<size_t>(b)].h;
  });

  // Both obstacles are grown by the gap on each side; Overlaps lets edges touch, so a slot right
  // against the grown box still keeps its distance.
  const Box place{layout.place.x - kDealGap, layout.place.y - kDealGap, cut.width + 2 * kDealGap,
                  cut.height + 2 * kDealGap};
  const Box tray{layout.tray.x - kDealGap, layout.tray.y - kDealGap, layout.tray.w + 2 * kDealGap,
                 layout.tray.h + 2 * kDealGap};
  const int32_t right = layout.felt.x + layout.felt.w - kDealGap;
  const int32_t bottom = layout.felt.y + layout.felt.h - kDealGap;
  int32_t x = layout.felt.x + kDealGap, y = layout.felt.y + kDealGap, rowH = -1;
  for (int32_t p : order) {
    const Box& t = turned[static_cast<size_t>(p)];
    if (rowH < 0) rowH = t.h;
    // After each step over an obstacle the slot is tested again, as it may now cross the right
    // edge or the other obstacle. The loop ends because x only moves right until a wrap moves y
    // down; a piece wider than the felt wraps until it passes the bottom and the deal fails.
    for (;;) {
      if (x + t.w > right) {
        y += rowH + kDealGap;
        rowH = t.h;
        x = layout.felt.x + kDealGap;
      }
      if (y + rowH > bottom) return false;
      const Box slot{x, y, t.w, rowH};
      if (Overlaps(slot, place)) {
        x = place.x + place.w;
      } else if (Overlaps(slot, tray)) {
        x = tray.x + tray.w;
      } else {
        break;
      }
    }
    // The turned box lies relative to the group's origin, so its offset is taken off: a box
    // starting at 40 and placed at x 3 puts the origin at -37.
    groups[static_cast<size_t>(p)].origin = {x - t.x, y - t.y};
    x += t.w + kDealGap;
  }
  return true;
}

std::vector<Point> LayRows(const std::vector<Box>& sizes, int32_t left, int32_t top, int32_t width, int32_t gap,
                           int32_t skipRows, int32_t& rows) {
  std::vector<Point> at(sizes.size());
  std::vector<int32_t> rowOf(sizes.size());
  std::vector<int32_t> heights;
  int32_t x = 0;
  for (size_t i = 0; i < sizes.size(); ++i) {
    // The x > 0 test lets a box wider than the row stand alone instead of leaving an empty row
    // before it. The gap after the last box isn't counted: with width 20 and gap 6, boxes of 8 and
    // 6 end at exactly 20 and share a row.
    if (heights.empty() || (x > 0 && x + sizes[i].w > width)) {
      heights.push_back(0);
      x = 0;
    }
    rowOf[i] = static_cast<int32_t>(heights.size()) - 1;
    at[i].x = left + x;
    heights.back() = std::max(heights.back(), sizes[i].h);
    x += sizes[i].w + gap;
  }
  rows = static_cast<int32_t>(heights.size());
  std::vector<int32_t> rowY(heights.size());
  int32_t y = 0;
  for (size_t r = 0; r < heights.size(); ++r) {
    rowY[r] = y;
    y += heights[r] + gap;
  }
  // Lifting by the skipped row's offset brings that row to top: heights 10 and 12 with gap 6 give
  // offsets 0 and 16, so skipping one row puts the first at top - 16. A skip of rows or more lifts
  // nothing.
  const int32_t skip = skipRows > 0 && skipRows < rows ? rowY[static_cast<size_t>(skipRows)] : 0;
  for (size_t i = 0; i < sizes.size(); ++i) at[i].y = top + rowY[static_cast<size_t>(rowOf[i])] - skip;
  return at;
}

}  // namespace felt
