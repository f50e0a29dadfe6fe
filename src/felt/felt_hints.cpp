// The hints, the automatic assembly and the per-tick work. A fetch brings a neighbour group of
// the top group: it turns to match at once, travels at most fetchStep_ felt pixels per axis a
// tick until the two origins meet, and joins. The assembly repeats fetches from the smallest
// group, uncounted, until one group is left; that one turns upright onto the place.
#include <algorithm>
#include <utility>
#include <vector>

#include "felt/felt_table.h"
#include "platform/events.h"

namespace felt {

namespace {
Point Centre(const Box& b) { return {b.x + b.w / 2, b.y + b.h / 2}; }
}  // namespace

int32_t FeltTable::TopGroup() const { return GroupCount() - 1; }

TableOutcome FeltTable::CheckSolved() {
  TableOutcome out;
  if (solved_ || state_.groups.size() != 1) return out;
  const Group& g = state_.groups.front();
  if (g.turn != 0 || g.tray != kNoTray) return out;
  MoveGroup(0, state_.place.x - g.origin.x, state_.place.y - g.origin.y);
  solved_ = true;
  assembling_ = false;
  motion_ = {};
  out.solved = true;
  return out;
}

bool FeltTable::StartFetch() {
  int32_t top = TopGroup();
  if (top < 0) return false;
  TakeOutOfTray(top);
  std::vector<std::pair<int32_t, int32_t>> missing;  // (member, neighbour)
  for (int32_t p : state_.groups[static_cast<size_t>(top)].pieces) {
    for (const cutgen::CutSide& side : cut_.pieces[static_cast<size_t>(p)].sides) {
      if (side.neighbour >= 0 && pieceGroup_[static_cast<size_t>(side.neighbour)] != top)
        missing.emplace_back(p, side.neighbour);
    }
  }
  if (missing.empty()) {
    // The whole picture: upright about its centre, onto the place.
    const Point c = Centre(GroupBox(top));
    while (state_.groups[static_cast<size_t>(top)].turn != 0) TurnGroup(top, c.x, c.y);
    CheckSolved();
    return true;
  }
  const auto [member, neighbour] = missing[static_cast<size_t>(random_.Between(0, static_cast<int>(missing.size()) - 1))];
  int32_t mover = pieceGroup_[static_cast<size_t>(neighbour)];
  TakeOutOfTray(mover);
  const uint8_t turn = state_.groups[static_cast<size_t>(top)].turn;
  const Point c = Centre(GroupBox(mover));
  while (state_.groups[static_cast<size_t>(mover)].turn != turn) TurnGroup(mover, c.x, c.y);
  // The mover travels just under the top group.
  TakeToTop(mover);
  TakeToTop(pieceGroup_[static_cast<size_t>(member)]);
  motion_ = {true, neighbour, member};
  return true;
}

TableOutcome FeltTable::TickMotion() {
  TableOutcome out;
  const int32_t mover = pieceGroup_[static_cast<size_t>(motion_.moverPiece)];
  int32_t anchor = pieceGroup_[static_cast<size_t>(motion_.anchorPiece)];
  if (mover == anchor) {  // the player joined them first
    motion_ = {};
    return out;
  }
  Group& m = state_.groups[static_cast<size_t>(mover)];
  const Group& a = state_.groups[static_cast<size_t>(anchor)];
  if (m.tray != kNoTray) TakeOutOfTray(mover);
  if (m.turn != a.turn) {  // the player turned one of them meanwhile
    const Point c = Centre(GroupBox(mover));
    while (m.turn != a.turn) TurnGroup(mover, c.x, c.y);
  }
  const int32_t dx = std::clamp(a.origin.x - m.origin.x, -fetchStep_, fetchStep_);
  const int32_t dy = std::clamp(a.origin.y - m.origin.y, -fetchStep_, fetchStep_);
  MoveGroup(mover, dx, dy);
  if (!(m.origin == a.origin)) return out;
  motion_ = {};
  anchor = Join(anchor, mover);
  KeepOnFelt(anchor);
  out.joins = 1;
  out.sound = TableSound::Snap;
  out |= CheckSolved();
  return out;
}

bool FeltTable::FetchHint() {
  if (!HasPuzzle() || solved_ || motion_.active) return false;
  if (!assembling_) {
    Options& o = state_.options;
    if (o.fetchHintsUsed >= o.fetchHintLimit) return false;
    ++o.fetchHintsUsed;
    version_ = ++clock_;
  }
  return StartFetch();
}

bool FeltTable::TurnHint(int32_t g, int32_t x, int32_t y) {
  Options& o = state_.options;
  if (g < 0 || g >= GroupCount() || solved_ || !o.rotationEnabled || o.turnHintsUsed >= o.turnHintLimit) return false;
  ++o.turnHintsUsed;
  version_ = ++clock_;
  TakeOutOfTray(g);
  const Box b = GroupBox(g);
  const Point c = b.Contains(x, y) ? Point{x, y} : Centre(b);
  while (state_.groups[static_cast<size_t>(g)].turn != 0) TurnGroup(g, c.x, c.y);
  KeepOnFelt(g);
  return true;
}

bool FeltTable::ToggleAssembly() {
  if (assembling_) {
    assembling_ = false;  // the running fetch still finishes
    return false;
  }
  if (!HasPuzzle() || solved_) return false;
  assembling_ = true;
  return true;
}

void FeltTable::CountPlayed(uint64_t ms) {
  if (HasPuzzle() && !solved_) state_.playedMs += ms;
}

TableOutcome FeltTable::Tick(uint32_t elapsedMs) {
  TableOutcome out;
  if (!HasPuzzle()) return out;
  if (solved_) {
    if (finishedTicks_ < kFinishedTicks) ++finishedTicks_;
    out.solved = true;
    out.sceneDue = finishedTicks_ >= kFinishedTicks;
    return out;
  }
  state_.playedMs += elapsedMs;
  if (motion_.active) {
    out |= TickMotion();
  } else if (assembling_) {
    // The next step works on the smallest group (the topmost of equals).
    int32_t best = TopGroup();
    for (int32_t g = best - 1; g >= 0; --g) {
      if (state_.groups[static_cast<size_t>(g)].pieces.size() < state_.groups[static_cast<size_t>(best)].pieces.size())
        best = g;
    }
    TakeToTop(best);
    StartFetch();
  }
  out |= CheckSolved();
  out.solved = solved_;  // the last step may have finished it
  return out;
}

}  // namespace felt
