// The helpers of the fetch hint and the automatic assembly: bringing the wanted neighbour's group
// right behind the active group, keeping the grown group on the table, and picking the smallest
// group to work on next.
#include "puzzle/puzzle_table.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"

namespace {
// The member of `group` with that id, or nullptr.
Piece* FindMember(Piece* group, int id) {
  for (Piece* m = group; m; m = m->next.get()) {
    if (m->shape && m->shape->id == id) return m;
  }
  return nullptr;
}

// Where `memberId`'s reference point must go to fit `piece`, and the turn to match.
void FitPlace(const Piece& piece, int memberId, int& x, int& y, int& turn) {
  const PieceShape& s = *piece.shape;
  turn = s.turn;
  x = s.RefX();
  y = s.RefY();
  for (const SideLink& side : s.sides) {
    if (side.neighbour == memberId) {
      x += side.dx;
      y += side.dy;
      break;
    }
  }
}

// Puts `group` at position `at` of the list, the entries from there moving up one place.
bool InsertAt(Piece** list, int32_t& count, int at, Piece* group) {
  if (count >= PuzzleTable::kMaxGroups) return false;
  if (at > count) at = count;
  for (int j = count; j > at; --j) list[j] = list[j - 1];
  list[at] = group;
  ++count;
  return true;
}
}  // namespace

int PuzzleTable::FetchNeighbour(int memberId, int neighbourId, int& x, int& y, int& turn) {
  for (int i = 0; i < looseCount; ++i) {
    Piece* found = FindMember(looseGroups[i], neighbourId);
    if (!found) continue;
    FitPlace(*found, memberId, x, y, turn);
    if (i >= 2) {
      Piece* g = looseGroups[i];
      for (int j = i; j > 1; --j) looseGroups[j] = looseGroups[j - 1];
      looseGroups[1] = g;
    }
    return 1;
  }
  if (!tray) return 0;
  for (int i = 0; i < tray->count; ++i) {
    Piece* g = tray->list[i];
    Piece* found = FindMember(g, neighbourId);
    if (!found) continue;
    if (looseCount >= kMaxGroups || !tray->Remove(g)) return 0;
    FitPlace(*found, memberId, x, y, turn);
    InsertAt(looseGroups, looseCount, 1, g);
    return 1;
  }
  return 0;
}

void PuzzleTable::KeepActiveOnTable() {
  if (looseCount <= 0 || !looseGroups[0]) return;
  if (looseGroups[0]->bounds.height > 564) TurnActiveAtPointer();
  if (looseCount <= 0 || !looseGroups[0]) return;
  Piece* active = looseGroups[0];
  const Placement& b = active->bounds;
  const int left = b.x;
  const int top = b.y;
  const int right = b.x + b.width - 1;
  const int bottom = b.y + b.height - 1;
  constexpr int x0 = PuzzlePicture::kTableX, y0 = PuzzlePicture::kTableY;
  const int dx = left < x0 ? x0 - left : right > 791 ? 791 - right : 0;
  const int dy = top < y0 ? y0 - top : bottom > 603 ? 603 - bottom : 0;
  active->Move(dx, dy);
}

void PuzzleTable::PickSmallestGroup() {
  int looseBest = -1;
  int looseSize = 300;
  for (int i = 0; i < looseCount; ++i) {
    if (looseGroups[i] && looseGroups[i]->groupSize < looseSize) {
      looseSize = looseGroups[i]->groupSize;
      looseBest = i;
    }
  }
  if (tray && tray->count > 0) {
    Piece* trayBest = nullptr;
    int traySize = 300;
    for (int i = 0; i < tray->count; ++i) {
      if (tray->list[i] && tray->list[i]->groupSize < traySize) {
        traySize = tray->list[i]->groupSize;
        trayBest = tray->list[i];
      }
    }
    // A tray group wins only when strictly smaller; on a tie the loose group stays in play.
    if (trayBest && traySize < looseSize && looseCount < kMaxGroups && tray->Remove(trayBest)) {
      if (looseCount != 0) tray->Adopt(looseGroups[0]);
      InsertAt(looseGroups, looseCount, 0, trayBest);
      return;
    }
  }
  if (looseBest > 0) {
    Piece* g = looseGroups[looseBest];
    for (int j = looseBest; j > 0; --j) looseGroups[j] = looseGroups[j - 1];
    looseGroups[0] = g;
  }
}
