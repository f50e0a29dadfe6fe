// The active group's per-tick work: the solved test, then the fetch motion that finds a missing
// neighbour, turns to match it, travels there at most 100 pixels per axis per tick and joins.
#include <algorithm>
#include <cstdlib>

#include "platform/events.h"
#include "puzzle/piece.h"
#include "puzzle/puzzle_table.h"
#include "puzzle/table_area.h"
#include "res/puzzle_picture.h"

namespace {
constexpr int kPictureX = PuzzlePicture::kTableX;
constexpr int kPictureY = PuzzlePicture::kTableY;
constexpr int kSolvedSlack = 4;
constexpr int kStep = 100;
// The finished picture stands on the table this long (about 3 s) before the scene takes it.
constexpr int kFinishedTicks = 45;
}  // namespace

TableOutcome PuzzleTable::ReportSolved() {
  TableOutcome out;
  out.solved = true;
  solvedReported_ = true;
  if (finishedTicks_ < kFinishedTicks) ++finishedTicks_;
  out.sceneDue = finishedTicks_ >= kFinishedTicks;
  return out;
}

void PuzzleTable::EndMotion(Piece& lead) {
  lead.motionState = 0;
  assembling_ = false;
  animating_ = false;
}

int PuzzleTable::GridCells() const {
  if (gridW_ <= 0 || gridH_ <= 0 || gridW_ > 256 || gridH_ > 256) return 0;
  const int cells = gridW_ * gridH_;
  return cells <= 256 ? cells : 0;
}

void PuzzleTable::CountPlayed(uint64_t ms) {
  if (present_ && finishedTicks_ == 0) playedMs_ += ms;  // the time played stops with the last join
}

TableOutcome PuzzleTable::Tick(uint32_t elapsedMs) {
  if (!present_) return {};
  CountPlayed(elapsedMs);
  if (loose_.empty() || !loose_[0]->shape) return {};
  return TickMotion();
}

bool PuzzleTable::Moving() const {
  return present_ && (animating_ || assembling_ || (solvedReported_ && finishedTicks_ < kFinishedTicks) ||
                      (!loose_.empty() && loose_[0]->motionState != 0));
}

TableOutcome PuzzleTable::TickMotion() {
  Piece& lead = *loose_[0];
  PieceShape& shape = *lead.shape;
  const int cells = GridCells();
  if (cells > 0 && lead.groupSize == cells && shape.turn == 0 && std::abs(shape.x - kPictureX) <= kSolvedSlack &&
      std::abs(shape.y - kPictureY) <= kSolvedSlack) {
    EndMotion(lead);
    if (shape.x != kPictureX || shape.y != kPictureY) {
      lead.Move(kPictureX - shape.x, kPictureY - shape.y);
      ChangedTop();
    }
    return ReportSolved();
  }
  finishedTicks_ = 0;

  if (lead.motionState == MotionGoto) {
    if (cells == 0) {  // a grid that names no pieces has nothing to fetch
      EndMotion(lead);
      return {};
    }
    uint8_t memberId = 0;
    int mx = 0;
    int my = 0;
    const int neighbour = lead.FindMissingNeighbour(cells, memberId, mx, my, random_);
    ChangedTop();
    if (neighbour < 0) {
      // Nothing left to fetch: the group is the whole picture. Put it in its place.
      for (int i = 0; i < 4 && shape.turn != 0; ++i) lead.Turn(shape.x + shape.width / 2, shape.y + shape.height / 2);
      lead.Move(kPictureX - shape.x, kPictureY - shape.y);
      EndMotion(lead);
      return ReportSolved();
    }
    int fx = 0;
    int fy = 0;
    int turn = 0;
    if (!FetchNeighbour(memberId, neighbour, fx, fy, turn)) {
      // Only a damaged puzzle gets here; stop so that input is not blocked for ever.
      EndMotion(lead);
      return {};
    }
    TableOutcome out;
    out.trayChanged = true;
    lead.targetX = mx;
    lead.targetY = my;
    for (int i = 0; i < 4 && shape.turn != turn; ++i) lead.Turn(mx, my);
    lead.motionState = MotionMove;
    lead.targetX = fx - mx + shape.x;
    lead.targetY = fy - my + shape.y;
    return out;
  }

  if (lead.motionState == MotionMove) {
    const int dx = lead.targetX - shape.x;
    const int dy = lead.targetY - shape.y;
    if (dx == 0 && dy == 0) {
      lead.motionState = 0;
      TableOutcome out = TryJoin();  // may make another piece the lead: touch nothing of this one after it
      animating_ = false;
      if (assembling_) {
        out |= KeepActiveOnTable();
        out.fetchNext = true;
      } else if (!loose_.empty()) {
        // Joined to a neighbour at the edge, the group may reach over the frame or the title.
        KeepOnTable();
      }
      return out;
    }
    lead.Move(std::clamp(dx, -kStep, kStep), std::clamp(dy, -kStep, kStep));
    ChangedTop();
  }
  return {};
}
