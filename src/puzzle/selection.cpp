// The selection rectangle's groups: catching them from the table and the tray, laying them out in
// a grid, and putting them back where they now lie.
#include <cmath>

#include "puzzle/puzzle_table.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"

void PuzzleTable::CollectSelection() {
  selectionCount = 0;
  const auto& r = selectRect;
  for (int i = looseCount - 1; i >= 0; --i) {
    Piece* g = looseGroups[i];
    if (!g || !MostlyInside(*g, r.left, r.top, r.right, r.bottom)) continue;
    selection[selectionCount++] = g;
    for (int j = i; j + 1 < looseCount; ++j) looseGroups[j] = looseGroups[j + 1];
    looseGroups[--looseCount] = nullptr;
  }
  if (!tray) return;
  for (int i = tray->count - 1; i >= 0; --i) {
    Piece* g = tray->list[i];
    if (!g || selectionCount >= kMaxGroups || !MostlyInside(*g, r.left, r.top, r.right, r.bottom)) continue;
    if (tray->Remove(g)) selection[selectionCount++] = g;
  }
}

void PuzzleTable::DropSelection() {
  while (selectionCount > 0) {
    Piece* g = selection[--selectionCount];
    selection[selectionCount] = nullptr;
    if (!g) continue;
    const Placement& t = tray->rect;
    if (MostlyInside(*g, t.x, t.y, t.x + t.width - 1, t.y + t.height - 1) && tray->InsertFirst(g)) continue;
    for (int j = looseCount; j > 0; --j) looseGroups[j] = looseGroups[j - 1];
    looseGroups[0] = g;
    ++looseCount;
  }
  rubberBanding = false;
  movingSelection = false;
}

void PuzzleTable::ArrangeSelection() {
  const int n = selectionCount;
  const auto& r = selectRect;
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
  if (c2 * r2 < c1 * r1) {
    columns = c2;
    rows = r2;
  }
  if (columns <= 0 || rows <= 0) return;
  for (int i = 0; i < n; ++i) {
    Piece* g = selection[i];
    if (!g || !g->shape) continue;
    const int column = i % columns;
    const int row = i / columns;
    const int x = r.left + w * column / columns;
    const int y = r.top + h * row / rows;
    g->Move(x - g->shape->x, y - g->shape->y);
  }
}
