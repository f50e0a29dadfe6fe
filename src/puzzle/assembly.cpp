// The helpers of the fetch hint and the automatic assembly: bringing the wanted neighbour's group
// right behind the active group, keeping the grown group on the table, and picking the smallest
// group to work on next.
#include <algorithm>

#include "puzzle/puzzle_table.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "res/puzzle_picture.h"

namespace {
// The member of `group` with that id, or nullptr.
const Piece* FindMember(const Piece* group, int id) {
  for (const Piece* m = group; m; m = m->next.get()) {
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

}  // namespace

int PuzzleTable::FetchNeighbour(int memberId, int neighbourId, int& x, int& y, int& turn) {
  for (size_t i = 0; i < loose_.size(); ++i) {
    const Piece* found = FindMember(loose_[i].get(), neighbourId);
    if (!found) continue;
    FitPlace(*found, memberId, x, y, turn);
    if (i >= 2) std::rotate(loose_.begin() + 1, loose_.begin() + static_cast<std::ptrdiff_t>(i),
                            loose_.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    ChangedAll();
    return 1;
  }
  for (int i = 0; i < tray_.Count(); ++i) {
    const Piece* found = FindMember(tray_.Group(i), neighbourId);
    if (!found) continue;
    if (LooseCount() >= kMaxGroups) return 0;
    FitPlace(*found, memberId, x, y, turn);
    std::unique_ptr<Piece> g = tray_.TakeAt(i);
    loose_.insert(loose_.begin() + (loose_.empty() ? 0 : 1), std::move(g));
    ChangedAll();
    return 1;
  }
  return 0;
}

TableOutcome PuzzleTable::KeepActiveOnTable() {
  TableOutcome out;
  if (loose_.empty()) return out;
  if (loose_[0]->bounds.height > 564) out |= TurnActiveAtPointer();
  if (loose_.empty()) return out;
  Piece& active = *loose_[0];
  const Placement& b = active.bounds;
  const int left = b.x;
  const int top = b.y;
  const int right = b.x + b.width - 1;
  const int bottom = b.y + b.height - 1;
  constexpr int x0 = PuzzlePicture::kTableX, y0 = PuzzlePicture::kTableY;
  const int dx = left < x0 ? x0 - left : right > 791 ? 791 - right : 0;
  const int dy = top < y0 ? y0 - top : bottom > 603 ? 603 - bottom : 0;
  active.Move(dx, dy);
  ChangedTop();
  return out;
}

void PuzzleTable::PickSmallestGroup() {
  int looseBest = -1;
  int looseSize = 300;
  for (int i = 0; i < LooseCount(); ++i) {
    if (loose_[static_cast<size_t>(i)]->groupSize < looseSize) {
      looseSize = loose_[static_cast<size_t>(i)]->groupSize;
      looseBest = i;
    }
  }
  if (tray_.Count() > 0) {
    int trayBest = -1;
    int traySize = 300;
    for (int i = 0; i < tray_.Count(); ++i) {
      if (tray_.Group(i)->groupSize < traySize) {
        traySize = tray_.Group(i)->groupSize;
        trayBest = i;
      }
    }
    // A tray group wins only when strictly smaller; on a tie the loose group stays in play.
    if (trayBest >= 0 && traySize < looseSize && LooseCount() < kMaxGroups) {
      std::unique_ptr<Piece> g = tray_.TakeAt(trayBest);
      if (!loose_.empty()) tray_.Adopt(loose_, 0);
      loose_.insert(loose_.begin(), std::move(g));
      ChangedAll();
      return;
    }
  }
  if (looseBest > 0) {
    std::rotate(loose_.begin(), loose_.begin() + looseBest, loose_.begin() + looseBest + 1);
    ChangedAll();
  }
}
