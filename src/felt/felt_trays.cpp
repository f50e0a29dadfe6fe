// The trays: groups dropped over one are laid out inside it in rows, the edge pieces can be
// gathered into the first, and the player makes, moves, sizes, names, empties and closes them.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "felt/felt_check.h"
#include "felt/felt_deal.h"
#include "felt/felt_table.h"

namespace felt {

namespace {
// Room doubles its cell size until the grid holds no more than this many cells, which bounds both
// its memory and the search in Find.
constexpr size_t kMaxRoomCells = size_t{1} << 18;

// Boxes are half-open, so boxes that only share an edge do not overlap: x 0 with width 10 is clear
// of x 10.
bool Overlaps(const Box& a, const Box& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// An `a` without area counts as nothing yet and gives `b`, so a running union can start from an
// empty box; `b` itself is not checked.
Box Union(const Box& a, const Box& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// A coordinate moved by a caller's delta, never past the model's range.
int32_t Shifted(int32_t v, int32_t d) {
  // The sum is taken in 64 bits, because a large delta could overflow int32_t before the clamp
  // sees it.
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{v} + d, -kMaxCoordinate, kMaxCoordinate));
}

// Rounds down for negative values too, with b above zero: -1 / 8 gives -((1 + 7) / 8) = -1, where
// plain division gives 0. Boxes left of or above the felt need this to land in the right cell.
int32_t FloorDiv(int64_t a, int32_t b) { return static_cast<int32_t>(a >= 0 ? a / b : -((-a + b - 1) / b)); }
int32_t CeilDiv(int64_t a, int32_t b) { return -FloorDiv(-a, b); }

// The free room of the felt in square cells: whatever lies on it marks the cells it reaches (and
// a deal gap around). Spots are whole free cells, so a group put on one lies on the felt.
class Room {
 public:
  // A felt of 2000 x 1200 with cell 2 counts 1001 * 601 = 601601 cells, too many; cell 4 counts
  // 501 * 301 = 150801 and is kept.
  Room(const Box& felt, int32_t cell) : felt_(felt), cell_(std::max(cell, 1)) {
    while (static_cast<size_t>(felt.w / cell_ + 1) * static_cast<size_t>(felt.h / cell_ + 1) > kMaxRoomCells) cell_ *= 2;
    // Rounded down, so a partial cell at the right or bottom edge is left out of the grid and no
    // spot can hang over the felt there.
    cols_ = felt.w / cell_;
    rows_ = felt.h / cell_;
    used_.assign(static_cast<size_t>(cols_) * static_cast<size_t>(rows_), 0);
  }

  void Mark(const Box& b) {
    // The near sides round down and the far sides round up, so a cell the box or its gap reaches
    // only partly is marked as well.
    const int32_t x0 = std::clamp(FloorDiv(int64_t{b.x} - kDealGap - felt_.x, cell_), 0, cols_);
    const int32_t y0 = std::clamp(FloorDiv(int64_t{b.y} - kDealGap - felt_.y, cell_), 0, rows_);
    const int32_t x1 = std::min(cols_, CeilDiv(int64_t{b.x} + b.w + kDealGap - felt_.x, cell_));
    const int32_t y1 = std::min(rows_, CeilDiv(int64_t{b.y} + b.h + kDealGap - felt_.y, cell_));
    // A box wholly off the felt marks nothing: the row range is empty, or max(x0, x1) makes the
    // fill empty when x1 falls left of x0.
    for (int32_t y = y0; y < y1; ++y)
      std::fill(used_.begin() + Cell(x0, y), used_.begin() + Cell(std::max(x0, x1), y), 1);
  }

  // The free spot for a w x h box nearest `near` (in rings of cells around it); false when none.
  bool Find(int32_t w, int32_t h, const Box& near, Point& at) const {
    // Rounded up to whole cells, so the spot found is at least as big as the box.
    const int32_t wc = CeilDiv(w, cell_), hc = CeilDiv(h, cell_);
    if (wc > cols_ || hc > rows_) return false;
    // Top-left cells of boxes that touch `near` without reaching into it.
    const int32_t nx0 = FloorDiv(int64_t{near.x} - felt_.x, cell_) - wc, nx1 = CeilDiv(int64_t{near.x} + near.w - felt_.x, cell_);
    // Ring 0 starts a full box before `near` and ends just after it. With cell 10, `near` from 100
    // to 150 and a box 30 wide, the columns run from 7 (covering 70 to 100) to 15.
    const int32_t ny0 = FloorDiv(int64_t{near.y} - felt_.y, cell_) - hc, ny1 = CeilDiv(int64_t{near.y} + near.h - felt_.y, cell_);
    const int32_t lastX = cols_ - wc, lastY = rows_ - hc;
    for (int32_t r = 0;; ++r) {
      const int32_t x0 = nx0 - r, x1 = nx1 + r, y0 = ny0 - r, y1 = ny1 + r;
      // The ring now lies outside every possible top-left cell on all four sides, so larger rings
      // have nothing left to try. Without this the loop would not end on a full felt.
      if (x0 < 0 && y0 < 0 && x1 > lastX && y1 > lastY) return false;
      auto tryAt = [&](int32_t x, int32_t y) {
        if (!Free(x, y, wc, hc)) return false;
        at = {felt_.x + x * cell_, felt_.y + y * cell_};
        return true;
      };
      // The top and bottom rows of the ring are walked in full, corners included; the first free
      // spot wins, so within a ring the top comes before the bottom and the sides.
      for (int32_t y : {y0, y1}) {
        if (y < 0 || y > lastY) continue;
        for (int32_t x = std::max(x0, 0); x <= std::min(x1, lastX); ++x)
          if (tryAt(x, y)) return true;
      }
      // The side columns leave out the corners, which the two rows have already tried.
      for (int32_t x : {x0, x1}) {
        if (x < 0 || x > lastX) continue;
        for (int32_t y = std::max(y0 + 1, 0); y <= std::min(y1 - 1, lastY); ++y)
          if (tryAt(x, y)) return true;
      }
    }
  }

 private:
  size_t Cell(int32_t x, int32_t y) const { return static_cast<size_t>(y) * static_cast<size_t>(cols_) + static_cast<size_t>(x); }
  // Does not check the grid's bounds; Find passes only cells up to lastX and lastY, from which the
  // whole box stays inside.
  bool Free(int32_t x, int32_t y, int32_t wc, int32_t hc) const {
    for (int32_t j = y; j < y + hc; ++j)
      for (int32_t i = x; i < x + wc; ++i)
        if (used_[Cell(i, j)]) return false;
    return true;
  }

  Box felt_;
  int32_t cell_;
  int32_t cols_ = 0, rows_ = 0;
  std::vector<uint8_t> used_;
};

// The height the boxes take laid in rows `width` wide, and each row's top.
int32_t RowsHeight(const std::vector<Box>& sizes, int32_t width, std::vector<int32_t>* tops = nullptr) {
  // Laid from the origin with nothing scrolled away, so the result does not depend on a tray's
  // position or current scroll.
  int32_t rows = 0, bottom = 0;
  const std::vector<Point> at = LayRows(sizes, 0, 0, width, kTrayGap, 0, rows);
  for (size_t i = 0; i < at.size(); ++i) {
    bottom = std::max(bottom, at[i].y + sizes[i].h);
    // Boxes of one row share a y, so a top is added only when y differs from the last one added.
    if (tops && (tops->empty() || tops->back() != at[i].y)) tops->push_back(at[i].y);
  }
  return bottom;
}
}  // namespace

// Walks the name as UTF-8 and keeps only well-formed, printable characters, up to kMaxTrayName
// bytes. The result may be empty.
std::string CleanTrayName(const std::string& name) {
  // The smallest code point each sequence length may carry. Anything below is an overlong form: C0
  // 80 decodes to 0, under the 0x80 required of two bytes.
  static constexpr uint32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
  std::string out;
  size_t i = 0;
  while (i < name.size()) {
    const auto b = static_cast<uint8_t>(name[i]);
    // The lead byte's high bits give the length; 0 marks a continuation byte or a byte that cannot
    // lead.
    const size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > name.size()) {
      ++i;  // a stray byte is dropped alone; what follows may still be whole
      continue;
    }
    // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes. C3
    // A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    uint32_t cp = len == 1 ? b : b & (0x7Fu >> len);
    bool whole = true;
    for (size_t k = 1; k < len && whole; ++k) {
      const auto c = static_cast<uint8_t>(name[i + k]);
      whole = (c & 0xC0) == 0x80;
      cp = cp << 6 | (c & 0x3Fu);
    }
    // Surrogates and values past 0x10FFFF are not characters. Only the lead byte is skipped, since
    // a valid character may begin at the very byte that broke the sequence.
    if (!whole || cp < kLeast[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      ++i;
      continue;
    }
    // Control characters, 0x00 to 0x1F and 0x7F to 0x9F, are passed over whole.
    if (cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F)) {
      // Stops before a character that would not fit whole, so the limit does not split one;
      // stopping also keeps a shorter, later character from slipping in after the gap.
      if (out.size() + len > kMaxTrayName) break;
      out.append(name, i, len);
    }
    i += len;
  }
  return out;
}

int32_t FeltTable::MinTraySide() const { return widest_ + 2 * kTrayPad; }

int32_t FeltTable::TrayAt(int32_t x, int32_t y) const {
  // The last is drawn over the others.
  for (int32_t t = static_cast<int32_t>(state_.trays.size()) - 1; t >= 0; --t)
    if (state_.trays[static_cast<size_t>(t)].box.Contains(x, y)) return t;
  return -1;
}

// ValidTray is asked before the index is used, so a group in no tray is simply not hidden.
bool FeltTable::HiddenInTray(int32_t g) const {
  const int32_t t = state_.groups[static_cast<size_t>(g)].tray;
  return ValidTray(t) && state_.trays[static_cast<size_t>(t)].edgesOnly && !HasEdge(g);
}

// The two lists run in parallel, in group index order, which is also the order in which the rows
// are filled. Hidden groups are left out and so take up no room.
void FeltTable::TrayContents(int32_t t, std::vector<int32_t>& held, std::vector<Box>& sizes) const {
  held.clear();
  sizes.clear();
  for (int32_t g = 0; g < GroupCount(); ++g) {
    if (state_.groups[static_cast<size_t>(g)].tray != t || HiddenInTray(g)) continue;
    held.push_back(g);
    sizes.push_back(GroupBox(g));
  }
}

// Refreshes the cached total over all trays; LayOutTray calls it, so code that changes a group's
// tray and then lays out need not.
void FeltTable::CountTrayGroups() {
  trayGroups_ = static_cast<int32_t>(std::count_if(state_.groups.begin(), state_.groups.end(),
                                                   [](const Group& g) { return g.tray != kNoTray; }));
}

int32_t FeltTable::TrayScrollLimit(int32_t t) const {
  if (!ValidTray(t)) return 0;
  const Box& box = state_.trays[static_cast<size_t>(t)].box;
  std::vector<int32_t> held, tops;
  std::vector<Box> sizes;
  TrayContents(t, held, sizes);
  // With tops 0, 40 and 80, a bottom of 110 and 75 of inner height, row 0 leaves 110 and does not
  // fit, row 1 leaves 70 and does: the limit is 1.
  const int32_t bottom = RowsHeight(sizes, box.w - 2 * kTrayPad, &tops);
  // The first row from which the rest fits; the last row when even that one does not.
  for (size_t r = 0; r < tops.size(); ++r)
    if (bottom - tops[r] <= box.h - 2 * kTrayPad) return static_cast<int32_t>(r);
  return tops.empty() ? 0 : static_cast<int32_t>(tops.size()) - 1;
}

// Counts the groups an edges-only tray hides as well, unlike TrayContents.
int32_t FeltTable::TrayGroupCount(int32_t t) const {
  if (!ValidTray(t)) return 0;
  return static_cast<int32_t>(
      std::count_if(state_.groups.begin(), state_.groups.end(), [t](const Group& g) { return g.tray == t; }));
}

// Brings a tray's groups in line with its box, scroll and filter. Call it after any change to
// these or to which groups the tray holds; it also recounts the groups and raises the versions,
// even if nothing moved.
void FeltTable::LayOutTray(int32_t t) {
  if (!ValidTray(t)) return;
  Tray& tray = state_.trays[static_cast<size_t>(t)];
  // Clamped before the layout, since the tray may have lost groups or grown and the old scroll
  // could lie past the last useful row.
  tray.scroll = std::clamp(tray.scroll, 0, TrayScrollLimit(t));
  std::vector<int32_t> held;
  std::vector<Box> sizes;
  TrayContents(t, held, sizes);
  int32_t rows = 0;
  const std::vector<Point> at = LayRows(sizes, tray.box.x + kTrayPad, tray.box.y + kTrayPad,
                                        tray.box.w - 2 * kTrayPad, kTrayGap, tray.scroll, rows);
  // MoveGroup takes a distance, so the group's current corner is subtracted from its place in the
  // row.
  for (size_t i = 0; i < held.size(); ++i) MoveGroup(held[i], at[i].x - sizes[i].x, at[i].y - sizes[i].y);
  CountTrayGroups();
  trayVersion_ = version_ = ++clock_;
}

void FeltTable::TakeOutOfTray(int32_t g) {
  const int32_t t = state_.groups[static_cast<size_t>(g)].tray;
  if (t == kNoTray) return;
  // Cleared before the layout, so that the groups left behind close up over the gap.
  state_.groups[static_cast<size_t>(g)].tray = kNoTray;
  Touch(g, {});
  LayOutTray(t);
}

// The size is settled before the position, whose upper limit depends on it: on a felt from 0 to
// 1000, a box 200 wide at 950 moves to 800.
Box FeltTable::FitTray(Box b) const {
  const Box& f = state_.felt;
  const int32_t least = MinTraySide();
  // The lower bound is cut to the felt's own size, as std::clamp needs its bounds in order even
  // when the felt is smaller than the least side.
  b.w = std::clamp(b.w, std::min(least, f.w), f.w);
  b.h = std::clamp(b.h, std::min(least, f.h), f.h);
  b.x = std::clamp(b.x, f.x, f.x + f.w - b.w);
  b.y = std::clamp(b.y, f.y, f.y + f.h - b.h);
  return b;
}

bool FeltTable::MakeTray(const Box& box, const std::string& name) {
  if (!HasPuzzle() || state_.trays.size() >= static_cast<size_t>(kMaxTrays)) return false;
  // Added at the end, so the new tray is the topmost for TrayAt and the indices held by groups
  // stay valid.
  state_.trays.push_back(Tray{FitTray(box), CleanTrayName(name), false, 0});
  changed_.push_back(state_.trays.back().box);
  LayOutTray(static_cast<int32_t>(state_.trays.size()) - 1);
  return true;
}

TableOutcome FeltTable::MakeTrayFromSelection() {
  TableOutcome out;
  if (!HasPuzzle() || solved_ || state_.trays.size() >= static_cast<size_t>(kMaxTrays)) return out;
  std::vector<int32_t> chosen;
  std::vector<Box> sizes;
  Box all;
  int32_t widest = 0, tallest = 0;
  for (int32_t g = 0; g < GroupCount(); ++g) {
    // Groups already in a tray stay there even when selected.
    if (!info_[static_cast<size_t>(g)].selected || state_.groups[static_cast<size_t>(g)].tray != kNoTray) continue;
    chosen.push_back(g);
    sizes.push_back(GroupBox(g));
    all = Union(all, sizes.back());
    widest = std::max(widest, sizes.back().w);
    tallest = std::max(tallest, sizes.back().h);
  }
  if (chosen.empty()) return out;

  // The margin of the felt edge nearest the selection's centre: left, right, top or bottom.
  const Box& f = state_.felt;
  const int64_t cx = int64_t{all.x} + all.w / 2, cy = int64_t{all.y} + all.h / 2;
  // The order matters: the index of the smallest becomes `side`, values below 2 mean an upright
  // tray, and a tie goes to the earlier entry.
  const int64_t distance[4] = {cx - f.x, int64_t{f.x} + f.w - cx, cy - f.y, int64_t{f.y} + f.h - cy};
  const int side = static_cast<int>(std::min_element(distance, distance + 4) - distance);
  const bool upright = side < 2;
  // The depth of the margin between the felt's edge and the picture's place, or 0 where the
  // picture reaches the edge.
  const int32_t depth = std::max(0, side == 0   ? state_.place.x - f.x
                                    : side == 1 ? f.x + f.w - state_.place.x - state_.pictureW
                                    : side == 2 ? state_.place.y - f.y
                                                : f.y + f.h - state_.place.y - state_.pictureH);
  const int32_t least = MinTraySide();
  const int32_t gap = std::max(kTrayPad, depth / 8);
  const int32_t across = upright ? f.w : f.h, along = upright ? f.h : f.w;
  // As thick as the first tray would be, and thick enough for the biggest group.
  int32_t thick = std::max(std::min(std::max(depth / 3, least), depth * 3 / 4), least);
  thick = std::min(std::max(thick, (upright ? widest : tallest) + 2 * kTrayPad), across);
  const int32_t room = std::max(least, along - 2 * gap);
  // Thickened up to the margin's depth when the margin's length does not hold the rows.
  const int32_t thickest = std::max(thick, std::min(across, depth - 2 * gap));
  const int32_t step = std::max(8, least / 2);
  int32_t length = 0;
  for (;;) {
    bool fits = false;
    if (upright) {
      // An upright tray's thickness sets the row width, so its length follows directly from the
      // height of the rows.
      length = RowsHeight(sizes, thick - 2 * kTrayPad) + 2 * kTrayPad;
      fits = length <= room;
    } else {
      // Widened until the rows fit its height, or the felt's width is reached.
      for (length = std::max(least, widest + 2 * kTrayPad); length < room && !fits; length += fits ? 0 : step)
        fits = RowsHeight(sizes, length - 2 * kTrayPad) + 2 * kTrayPad <= thick;
      // The loop stops short of `room`, so the full available length still has to be tried.
      fits = fits || RowsHeight(sizes, std::min(length, room) - 2 * kTrayPad) + 2 * kTrayPad <= thick;
    }
    if (fits || thick >= thickest) break;
    thick = std::min(thickest, thick + step);
  }
  length = std::clamp(length, least, room);
  const int32_t x = side == 0 ? f.x + gap : side == 1 ? f.x + f.w - thick - gap : static_cast<int32_t>(cx - length / 2);
  const int32_t y = side == 2 ? f.y + gap : side == 3 ? f.y + f.h - thick - gap : static_cast<int32_t>(cy - length / 2);
  // Slid along the margin, both ways in turn, to the nearest place clear of the other trays;
  // shortened (its rows then scroll) when no place is long enough.
  const Box first = FitTray(upright ? Box{x, y, thick, length} : Box{x, y, length, thick});
  Box box = first;
  // Each round cuts the length by a quarter, for example 400, 300, 225, down to `least`.
  for (int32_t len = length, found = 0; !found; len = std::max(least, len * 3 / 4)) {
    const int32_t slide = std::max(8, len / 4);
    for (int32_t k = 0; k <= 2 * (along / slide + 1) && !found; ++k) {
      // The shifts run 0, +slide, -slide, +2 slide, -2 slide; the last term keeps a shortened tray
      // centred on the first one's middle.
      const int32_t shift = (k + 1) / 2 * slide * (k % 2 ? 1 : -1) + (length - len) / 2;
      const Box c = FitTray(upright ? Box{first.x, first.y + shift, thick, len} : Box{first.x + shift, first.y, len, thick});
      found = std::none_of(state_.trays.begin(), state_.trays.end(), [&](const Tray& o) { return Overlaps(o.box, c); });
      if (found) box = c;
    }
    // With no clear place even at the least length, `box` stays at `first` and may lie over
    // another tray.
    if (len == least) break;
  }
  const int32_t t = static_cast<int32_t>(state_.trays.size());
  state_.trays.push_back(Tray{box, CleanTrayName("Tray " + std::to_string(t + 1)), false, 0});
  changed_.push_back(box);
  for (int32_t g : chosen) {
    state_.groups[static_cast<size_t>(g)].tray = t;
    info_[static_cast<size_t>(g)].selected = false;
    Touch(g, {});
  }
  LayOutTray(t);
  out.trayChanged = true;
  return out;
}

bool FeltTable::MoveTray(int32_t t, int32_t dx, int32_t dy) {
  if (!ValidTray(t)) return false;
  Tray& tray = state_.trays[static_cast<size_t>(t)];
  const Box to = FitTray({Shifted(tray.box.x, dx), Shifted(tray.box.y, dy), tray.box.w, tray.box.h});
  if (to == tray.box) return false;
  // Both the old and the new box are recorded, since the area left behind has changed too.
  changed_.push_back(tray.box);
  changed_.push_back(to);
  tray.box = to;
  LayOutTray(t);
  return true;
}

bool FeltTable::ResizeTray(int32_t t, const Box& box) {
  if (!ValidTray(t)) return false;
  Tray& tray = state_.trays[static_cast<size_t>(t)];
  const Box to = FitTray(box);
  if (to == tray.box) return false;
  changed_.push_back(tray.box);
  changed_.push_back(to);
  tray.box = to;
  LayOutTray(t);
  return true;
}

bool FeltTable::RenameTray(int32_t t, const std::string& name) {
  if (!ValidTray(t)) return false;
  std::string clean = CleanTrayName(name);
  Tray& tray = state_.trays[static_cast<size_t>(t)];
  // Compared after cleaning, so a name that differs only in dropped bytes is no change.
  if (clean == tray.name) return false;
  tray.name = std::move(clean);
  trayVersion_ = version_ = ++clock_;
  return true;
}

bool FeltTable::SetTrayEdgesOnly(int32_t t, bool edgesOnly) {
  if (!ValidTray(t) || state_.trays[static_cast<size_t>(t)].edgesOnly == edgesOnly) return false;
  state_.trays[static_cast<size_t>(t)].edgesOnly = edgesOnly;
  // Every group of the tray is touched, not just those laid out, because groups turn hidden or
  // visible here without necessarily moving.
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (state_.groups[static_cast<size_t>(g)].tray == t) Touch(g, {});
  LayOutTray(t);
  return true;
}

bool FeltTable::ScrollTray(int32_t t, int32_t rows) {
  if (!ValidTray(t)) return false;
  Tray& tray = state_.trays[static_cast<size_t>(t)];
  // Added in 64 bits so that a huge step cannot overflow; it just ends at the first row or the
  // limit.
  const int32_t to = static_cast<int32_t>(std::clamp<int64_t>(int64_t{tray.scroll} + rows, 0, TrayScrollLimit(t)));
  if (to == tray.scroll) return false;
  tray.scroll = to;
  LayOutTray(t);
  return true;
}

TableOutcome FeltTable::EmptyTray(int32_t t) {
  TableOutcome out;
  if (!ValidTray(t)) return out;
  // Taken from the groups directly rather than through TrayContents, so hidden groups come out as
  // well.
  std::vector<int32_t> held;
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (state_.groups[static_cast<size_t>(g)].tray == t) held.push_back(g);
  if (held.empty()) return out;
  const Box near = state_.trays[static_cast<size_t>(t)].box;
  Room room(state_.felt, std::max(2, widest_ / 8));
  // Trays, this one included, and loose groups block the room, so no group is put beneath a tray
  // or onto another group.
  for (const Tray& tray : state_.trays) room.Mark(tray.box);
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (state_.groups[static_cast<size_t>(g)].tray == kNoTray) room.Mark(GroupBox(g));
  // The biggest first, while the room nearest the tray is widest.
  std::stable_sort(held.begin(), held.end(), [&](int32_t a, int32_t b) {
    return int64_t{GroupBox(a).w} * GroupBox(a).h > int64_t{GroupBox(b).w} * GroupBox(b).h;
  });
  int64_t failedArea = std::numeric_limits<int64_t>::max();  // a box this big or bigger found no room: the rest skip the search
  for (int32_t g : held) {
    state_.groups[static_cast<size_t>(g)].tray = kNoTray;
    const Box b = GroupBox(g);
    Point at{near.x + near.w + kTrayPad, near.y};  // when the felt is full: beside it all the same
    // If 100 x 40 = 4000 finds no room, a later 80 x 50 is not searched, but 60 x 60 = 3600 still
    // is. Find writes `at` only on success, so a failure keeps the place beside the tray.
    if (int64_t{b.w} * b.h >= failedArea || !room.Find(b.w, b.h, near, at)) failedArea = std::min(failedArea, int64_t{b.w} * b.h);
    Touch(g, {});
    MoveGroup(g, at.x - b.x, at.y - b.y);
    KeepOnFelt(g);
    // Marked where the group finally lies, after KeepOnFelt, so the next one avoids it.
    room.Mark(GroupBox(g));
  }
  LayOutTray(t);
  out.trayChanged = true;
  return out;
}

TableOutcome FeltTable::CloseTray(int32_t t) {
  if (!ValidTray(t)) return {};
  // Emptied first, so that no group still refers to index t when the tray is erased.
  TableOutcome out = EmptyTray(t);
  changed_.push_back(state_.trays[static_cast<size_t>(t)].box);
  state_.trays.erase(state_.trays.begin() + t);
  // The trays after t have moved down by one: closing tray 1 turns a group's tray 3 into 2, while
  // tray 0 stays.
  for (Group& g : state_.groups)
    if (g.tray > t) --g.tray;
  for (int32_t k = t; k < static_cast<int32_t>(state_.trays.size()); ++k) LayOutTray(k);
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (state_.groups[static_cast<size_t>(g)].tray >= t) Touch(g, {});
  // Needed here because the layout loop does not run when the last tray was the one closed.
  CountTrayGroups();
  trayVersion_ = version_ = ++clock_;
  out.trayChanged = true;
  return out;
}

TableOutcome FeltTable::GatherEdges() {
  TableOutcome out;
  if (!HasPuzzle() || solved_) return out;
  std::vector<int32_t> corners, edges;
  for (int32_t p = 0; p < static_cast<int32_t>(cut_.pieces.size()); ++p) {
    int borders = 0;
    // A side without a neighbour lies on the picture's border; two or more make a corner piece.
    for (const cutgen::CutSide& side : cut_.pieces[static_cast<size_t>(p)].sides) borders += side.neighbour < 0;
    // Only pieces still alone in their group are gathered; joined ones stay where they are.
    if (borders == 0 || state_.groups[static_cast<size_t>(pieceGroup_[static_cast<size_t>(p)])].pieces.size() != 1)
      continue;
    (borders >= 2 ? corners : edges).push_back(p);
  }
  corners.insert(corners.end(), edges.begin(), edges.end());
  if (corners.empty()) return out;
  if (state_.trays.empty() &&
      !MakeTray(MarginTray(state_.felt, state_.place, state_.pictureW, state_.pictureH, widest_), "Tray"))
    return out;
  for (int32_t p : corners) {
    // The group is looked up anew for each piece and the index TakeToTop returns is used from then
    // on, so no index is kept across the moves.
    const int32_t g = TakeToTop(pieceGroup_[static_cast<size_t>(p)]);
    state_.groups[static_cast<size_t>(g)].tray = 0;
    info_[static_cast<size_t>(g)].selected = false;
  }
  // All trays are laid out, once each at the end, since pieces may have been pulled from any of
  // them into the first.
  for (int32_t t = 0; t < static_cast<int32_t>(state_.trays.size()); ++t) LayOutTray(t);
  out.trayChanged = true;
  return out;
}

}  // namespace felt
