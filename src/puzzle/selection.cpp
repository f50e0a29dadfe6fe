// The selection rectangle's groups: catching them from the table and the tray, laying them out in
// a grid, and putting them back where they now lie.
#include <cmath>

#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_table.h"

// Both lists are walked from the back, so that taking a group out moves only entries already
// looked at. selection_ thus starts with the rearmost loose group, and its index 0 is the one
// DrawSelection paints last, on top.
void PuzzleTable::CollectSelection() {
  selection_.clear();
  const Rect& r = selectRect_;
  for (int i = LooseCount() - 1; i >= 0; --i) {
    const Piece& g = *loose_[static_cast<size_t>(i)];
    if (!MostlyInside(g, r.left, r.top, r.right, r.bottom)) continue;
    selection_.push_back(std::move(loose_[static_cast<size_t>(i)]));
    loose_.erase(loose_.begin() + i);
  }
  for (int i = tray_.Count() - 1; i >= 0; --i) {
    if (SelectionCount() >= kMaxGroups || !MostlyInside(*tray_.Group(i), r.left, r.top, r.right, r.bottom)) continue;
    selection_.push_back(tray_.TakeAt(i));
  }
  ChangedAll();
}

void PuzzleTable::DropSelection() {
  // Popping from the back and inserting at the front keeps the selection's own order: groups held
  // as C, B, A go back one by one as A, B, C and end up as C, B, A from the front.
  while (!selection_.empty()) {
    std::unique_ptr<Piece> g = std::move(selection_.back());
    selection_.pop_back();
    const Placement& t = tray_.Rect();
    // InsertFirst has to leave g owning the group when it returns false, since the next line then
    // hands it to the table.
    if (MostlyInside(*g, t.x, t.y, t.x + t.width - 1, t.y + t.height - 1) && tray_.InsertFirst(g)) continue;
    loose_.insert(loose_.begin(), std::move(g));
  }
  ChangedAll();
}

void PuzzleTable::ArrangeSelection() {
  const int n = SelectionCount();
  const Rect& r = selectRect_;
  const int w = r.right - r.left + 1;
  const int h = r.bottom - r.top + 1;
  if (n <= 0 || w <= 0 || h <= 0) return;
  const int a = static_cast<int>(std::sqrt(static_cast<double>(n) * w / h));
  const int b = static_cast<int>(std::sqrt(static_cast<double>(n) * h / w));
  const int c1 = a * b < n ? a + 1 : a;
  const int r1 = b * c1 < n ? b + 1 : b;
  const int r2 = a * b < n ? b + 1 : b;
  const int c2 = a * r2 < n ? a + 1 : a;
  int columns = c1;
  int rows = r1;
  // Both grids have room for n, and the one with fewer cells wins. Three groups in 100 x 200 give
  // a = 1 and b = 2, so 2 x 2 loses to 1 column of 3 rows.
  if (c2 * r2 < c1 * r1) {
    columns = c2;
    rows = r2;
  }
  if (columns <= 0 || rows <= 0) return;
  for (int i = 0; i < n; ++i) {
    Piece& g = *selection_[static_cast<size_t>(i)];
    if (!g.shape) continue;
    const int column = i % columns;
    const int row = i / columns;
    // Multiplying before dividing spreads the remainder: 100 pixels in 3 columns start at 0, 33
    // and 66.
    const int x = r.left + w * column / columns;
    const int y = r.top + h * row / rows;
    g.Move(x - g.shape->x, y - g.shape->y);
  }
  ChangedSelection();
}
