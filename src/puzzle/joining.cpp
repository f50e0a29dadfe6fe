// Joining the active group to a fitting group within 3 pixels, the active group's bounds, and the
// quarter turn about the pointer.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "puzzle/puzzle_table.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/seams.h"

namespace {
constexpr int kSnapDistance = 3;

// The side of `a` along which `b` fits, the last of 0..3 that does; -1 when none.
int FitSide(const PieceShape& a, const PieceShape& b) {
  if (a.turn != b.turn) return -1;
  int side = -1;
  for (int k = 0; k < 4; ++k) {
    if (a.sides[k].neighbour == b.id && b.sides[(k + 2) % 4].neighbour == a.id) side = k;
  }
  return side;
}

// Whether some member of `group` fits `a` close enough; the error to take away from the active
// group goes to (ex, ey).
bool FindSnap(const PieceShape& a, const Piece* group, int& ex, int& ey) {
  for (const Piece* m = group; m; m = m->next.get()) {
    if (!m->shape) continue;
    const PieceShape& b = *m->shape;
    const int k = FitSide(a, b);
    if (k < 0) continue;
    const int x = a.RefX() + a.sides[k].dx - b.RefX();
    const int y = a.RefY() + a.sides[k].dy - b.RefY();
    if (std::abs(x) <= kSnapDistance && std::abs(y) <= kSnapDistance) {
      ex = x;
      ey = y;
      return true;
    }
  }
  return false;
}

}  // namespace

TableOutcome PuzzleTable::JoinLoose(size_t i, int ex, int ey) {
  TableOutcome out;
  out.joins = 1;
  out.sound = TableSound::Snap;
  loose_[0]->Move(-ex, -ey);
  // The lowest id leads, so a finished puzzle is led by the piece at the picture's corner.
  if (loose_[0]->shape->id > loose_[i]->shape->id) std::swap(loose_[0], loose_[i]);
  std::unique_ptr<Piece> appended = std::move(loose_[i]);
  loose_.erase(loose_.begin() + static_cast<std::ptrdiff_t>(i));
  const Piece* first = appended.get();
  loose_[0]->Append(std::move(appended));
  SealSeams(picture_.get(), *loose_[0], first);
  UpdateGroupBounds();
  ChangedAll();
  return out;
}

TableOutcome PuzzleTable::JoinTray(int i, int ex, int ey) {
  TableOutcome out;
  out.joins = 1;
  out.trayChanged = true;
  out.sound = TableSound::Snap;
  loose_[0]->Move(-ex, -ey);
  std::unique_ptr<Piece> g = tray_.TakeAt(i);
  if (loose_[0]->shape->id > g->shape->id) std::swap(loose_[0], g);
  const Piece* first = g.get();
  loose_[0]->Append(std::move(g));
  SealSeams(picture_.get(), *loose_[0], first);
  UpdateGroupBounds();
  ChangedAll();
  return out;
}

TableOutcome PuzzleTable::TryJoin() {
  if (loose_.empty() || !loose_[0]->shape) return {};
  int ex = 0;
  int ey = 0;
  for (const Piece* a = loose_[0].get(); a; a = a->next.get()) {
    if (!a->shape) continue;
    for (size_t i = 1; i < loose_.size(); ++i) {
      Piece* g = loose_[i].get();
      if (g->shape && FindSnap(*a->shape, g, ex, ey)) return JoinLoose(i, ex, ey);
    }
  }
  for (const Piece* a = loose_[0].get(); a; a = a->next.get()) {
    if (!a->shape) continue;
    for (int i = 0; i < tray_.Count(); ++i) {
      Piece* g = tray_.MutableGroup(i);
      if (g->shape && FindSnap(*a->shape, g, ex, ey)) return JoinTray(i, ex, ey);
    }
  }
  return {};
}

TableOutcome PuzzleTable::JoinAllFitting() {
  TableOutcome out;
  // Each join grows the group by at least one piece, so this ends within the puzzle's size.
  for (int n = 0; n < kMaxGroups * 2; ++n) {
    const TableOutcome step = TryJoin();
    if (!step.Joined()) break;
    out |= step;
  }
  return out;
}

void PuzzleTable::UpdateGroupBounds() {
  if (loose_.empty()) return;
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;
  int bottom = INT_MIN;
  for (const Piece* m = loose_[0].get(); m; m = m->next.get()) {
    if (!m->shape) continue;
    const PieceShape& s = *m->shape;
    left = std::min(left, s.x);
    top = std::min(top, s.y);
    right = std::max(right, s.x + s.width - 1);
    bottom = std::max(bottom, s.y + s.height - 1);
  }
  if (left > right || top > bottom) return;
  Placement& b = loose_[0]->bounds;
  b.x = left;
  b.y = top;
  b.width = right - left + 1;
  b.height = bottom - top + 1;
  ChangedTop();
}

TableOutcome PuzzleTable::TurnActiveAtPointer() {
  if (loose_.empty()) return {};
  loose_[0]->Turn(pointerX_, pointerY_);
  ChangedTop();
  return TryJoin();
}
