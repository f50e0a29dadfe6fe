// Joining the active group to a fitting group within 3 pixels, the active group's bounds, and the
// quarter turn about the pointer.
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "puzzle/puzzle_table.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/seams.h"
#include "sound/sound_system.h"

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
bool FindSnap(const PieceShape& a, Piece* group, int& ex, int& ey) {
  for (Piece* m = group; m; m = m->next.get()) {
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

void RemoveAt(Piece** list, int32_t& count, int i) {
  for (int j = i; j + 1 < count; ++j) list[j] = list[j + 1];
  list[--count] = nullptr;
}
}  // namespace

bool PuzzleTable::TryJoin() {
  if (looseCount <= 0 || !looseGroups[0]) return false;
  Piece* active = looseGroups[0];
  int ex = 0;
  int ey = 0;

  for (Piece* a = active; a; a = a->next.get()) {
    if (!a->shape) continue;
    for (int i = 1; i < looseCount; ++i) {
      Piece* g = looseGroups[i];
      if (!g || !g->shape || !FindSnap(*a->shape, g, ex, ey)) continue;
      if (sound) sound->PlayOnce("w_slip", "pint", 100);
      active->Move(-ex, -ey);
      // The lowest id leads, so a finished puzzle is led by the piece at the picture's corner.
      if (active->shape->id > g->shape->id) std::swap(looseGroups[0], looseGroups[i]);
      Piece* lead = looseGroups[0];
      Piece* appended = looseGroups[i];
      RemoveAt(looseGroups, looseCount, i);
      lead->Append(appended);
      SealSeams(*this, *lead, appended);
      UpdateGroupBounds();
      return true;
    }
  }

  if (!tray) return false;
  const int trayCount = tray->count;
  for (Piece* a = active; a; a = a->next.get()) {
    if (!a->shape) continue;
    for (int i = 0; i < trayCount && i < tray->count; ++i) {
      Piece* g = tray->list[i];
      if (!g || !g->shape || !FindSnap(*a->shape, g, ex, ey)) continue;
      if (sound) sound->PlayOnce("w_slip", "pint", 100);
      active->Move(-ex, -ey);
      tray->Remove(g);
      if (active->shape->id > g->shape->id) {
        looseGroups[0] = g;
        g->Append(active);
        SealSeams(*this, *g, active);
      } else {
        active->Append(g);
        SealSeams(*this, *active, g);
      }
      UpdateGroupBounds();
      return true;
    }
  }
  return false;
}

void PuzzleTable::UpdateGroupBounds() {
  if (looseCount <= 0 || !looseGroups[0]) return;
  int left = INT_MAX;
  int top = INT_MAX;
  int right = INT_MIN;
  int bottom = INT_MIN;
  for (const Piece* m = looseGroups[0]; m; m = m->next.get()) {
    if (!m->shape) continue;
    const PieceShape& s = *m->shape;
    left = std::min(left, s.x);
    top = std::min(top, s.y);
    right = std::max(right, s.x + s.width - 1);
    bottom = std::max(bottom, s.y + s.height - 1);
  }
  if (left > right || top > bottom) return;
  Placement& b = looseGroups[0]->bounds;
  b.x = left;
  b.y = top;
  b.width = right - left + 1;
  b.height = bottom - top + 1;
}

void PuzzleTable::TurnActiveAtPointer() {
  if (looseCount <= 0 || !looseGroups[0]) return;
  looseGroups[0]->Turn(pointerX, pointerY);
  TryJoin();
}
