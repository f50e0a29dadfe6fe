// The active group's per-tick work: the solved test, then the fetch motion that finds a missing
// neighbour, turns to match it, travels there at most 100 pixels per axis per tick and joins.
#include <algorithm>
#include <cstdlib>

#include "puzzle/puzzle_table.h"
#include "puzzle/piece.h"
#include "puzzle/table_area.h"
#include "res/puzzle_picture.h"

namespace {
constexpr int kPictureX = PuzzlePicture::kTableX;
constexpr int kPictureY = PuzzlePicture::kTableY;
constexpr int kSolvedSlack = 4;
constexpr int kStep = 100;
// The finished picture stands on the table this long (about 3 s) before the scene takes it.
constexpr int kFinishedTicks = 45;

MotionStep ReportSolved(PuzzleTable& table) {
  table.solved = true;
  if (table.finishedTicks < kFinishedTicks) ++table.finishedTicks;
  return table.finishedTicks >= kFinishedTicks ? MotionStep::PlayScene : MotionStep::None;
}

void EndMotion(PuzzleTable& table, Piece& lead) {
  lead.motionState = 0;
  table.autoAssemble = false;
  table.animating = false;
}

// The number of ids a puzzle of this grid uses, or 0 when the grid is unusable.
int GridCells(const PuzzleTable& table) {
  if (table.gridW <= 0 || table.gridH <= 0 || table.gridW > 256 || table.gridH > 256) return 0;
  const int cells = table.gridW * table.gridH;
  return cells <= 256 ? cells : 0;
}
}  // namespace

MotionStep Piece::Tick(PuzzleTable& table) {
  if (!shape) return MotionStep::None;
  const int cells = GridCells(table);
  if (cells > 0 && groupSize == cells && shape->turn == 0 && std::abs(shape->x - kPictureX) <= kSolvedSlack &&
      std::abs(shape->y - kPictureY) <= kSolvedSlack) {
    EndMotion(table, *this);
    Move(kPictureX - shape->x, kPictureY - shape->y);
    return ReportSolved(table);
  }
  table.finishedTicks = 0;

  if (motionState == MotionGoto) {
    if (cells == 0) {  // a grid that names no pieces has nothing to fetch
      EndMotion(table, *this);
      return MotionStep::None;
    }
    uint8_t memberId = 0;
    int mx = 0;
    int my = 0;
    const int neighbour = FindMissingNeighbour(cells, memberId, mx, my, table.random);
    if (neighbour < 0) {
      // Nothing left to fetch: the group is the whole picture. Put it in its place.
      for (int i = 0; i < 4 && shape->turn != 0; ++i) Turn(shape->x + shape->width / 2, shape->y + shape->height / 2);
      Move(kPictureX - shape->x, kPictureY - shape->y);
      EndMotion(table, *this);
      return ReportSolved(table);
    }
    int fx = 0;
    int fy = 0;
    int turn = 0;
    if (!table.FetchNeighbour(memberId, neighbour, fx, fy, turn)) {
      // Only a damaged puzzle gets here; stop so that input is not blocked for ever.
      EndMotion(table, *this);
      return MotionStep::None;
    }
    targetX = mx;
    targetY = my;
    for (int i = 0; i < 4 && shape->turn != turn; ++i) Turn(mx, my);
    motionState = MotionMove;
    targetX = fx - mx + shape->x;
    targetY = fy - my + shape->y;
    return MotionStep::None;
  }

  if (motionState == MotionMove) {
    const int dx = targetX - shape->x;
    const int dy = targetY - shape->y;
    if (dx == 0 && dy == 0) {
      motionState = 0;
      table.TryJoin();  // may make another piece the lead: touch nothing of this one after it
      table.animating = false;
      if (table.autoAssemble) {
        table.KeepActiveOnTable();
        return MotionStep::FetchNext;
      }
      if (table.looseCount > 0 && table.looseGroups[0]) {
        // Joined to a neighbour at the edge, the group may reach over the frame or the title.
        Piece* joined = table.looseGroups[0];
        int mx = 0, my = 0;
        KeepBoxInside(joined->bounds, mx, my);
        joined->Move(mx, my);
      }
      return MotionStep::None;
    }
    Move(std::clamp(dx, -kStep, kStep), std::clamp(dy, -kStep, kStep));
  }
  return MotionStep::None;
}
