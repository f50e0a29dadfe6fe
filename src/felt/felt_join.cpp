// Dropping, turning and joining. Two groups fit when their turns are equal, their origins lie
// within the snap distance and a piece of one is a cut-neighbour of a piece of the other; the
// smaller then moves onto the larger's origin, which puts every piece of both exactly in place
// (of two alike, the one let go moves).
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "felt/felt_table.h"

namespace felt {

int32_t FeltTable::FittingGroup(int32_t g, int32_t snap) const {
  const Group& group = state_.groups[static_cast<size_t>(g)];
  for (int32_t p : group.pieces) {
    for (const cutgen::CutSide& side : cut_.pieces[static_cast<size_t>(p)].sides) {
      if (side.neighbour < 0) continue;
      const int32_t h = pieceGroup_[static_cast<size_t>(side.neighbour)];
      if (h == g) continue;
      const Group& other = state_.groups[static_cast<size_t>(h)];
      if (other.tray != kNoTray || other.turn != group.turn) continue;
      if (std::abs(other.origin.x - group.origin.x) <= snap && std::abs(other.origin.y - group.origin.y) <= snap)
        return h;
    }
  }
  return kNoGroup;
}

int32_t FeltTable::Join(int32_t a, int32_t b) {
  const Box beforeA = GroupBox(a), beforeB = GroupBox(b);
  Group& ga = state_.groups[static_cast<size_t>(a)];
  Group& gb = state_.groups[static_cast<size_t>(b)];
  if (gb.pieces.size() >= ga.pieces.size()) ga.origin = gb.origin;
  std::vector<int32_t> pieces;
  pieces.reserve(ga.pieces.size() + gb.pieces.size());
  std::merge(ga.pieces.begin(), ga.pieces.end(), gb.pieces.begin(), gb.pieces.end(), std::back_inserter(pieces));
  ga.pieces = std::move(pieces);
  info_[static_cast<size_t>(a)].selected = false;
  state_.groups.erase(state_.groups.begin() + b);
  info_.erase(info_.begin() + b);
  if (b < a) --a;
  // Only b's pieces change group, but every index behind b moved down.
  RebuildIndex();
  RefreshGroup(a);
  changed_.push_back(beforeB);
  Touch(a, beforeA);
  return a;
}

TableOutcome FeltTable::JoinAll(int32_t g, int32_t snap) {
  TableOutcome out;
  for (int32_t h = FittingGroup(g, snap); h != kNoGroup; h = FittingGroup(g, snap)) {
    g = Join(g, h);
    ++out.joins;
  }
  if (out.joins > 0) {
    KeepOnFelt(g);
    out.sound = TableSound::Snap;
  }
  return out;
}

TableOutcome FeltTable::Drop(int32_t g, int32_t snap) {
  TableOutcome out;
  if (g < 0 || g >= GroupCount() || solved_ || state_.groups[static_cast<size_t>(g)].tray != kNoTray) return out;
  const Box b = GroupBox(g);
  const int32_t tray = TrayAt(b.x + b.w / 2, b.y + b.h / 2);
  if (tray >= 0) {
    g = TakeToTop(g);
    state_.groups[static_cast<size_t>(g)].tray = tray;
    info_[static_cast<size_t>(g)].selected = false;
    LayOutTray(tray);
    out.trayChanged = true;
    return out;
  }
  if (state_.options.joinEnabled) out |= JoinAll(g, std::max(snap, 0));
  out |= CheckSolved();
  return out;
}

TableOutcome FeltTable::Turn(int32_t g, int32_t x, int32_t y, int32_t snap) {
  TableOutcome out;
  if (g < 0 || g >= GroupCount() || solved_ || !state_.options.rotationEnabled) return out;
  if (state_.groups[static_cast<size_t>(g)].tray != kNoTray) {
    TakeOutOfTray(g);
    out.trayChanged = true;
  }
  TurnGroup(g, x, y);
  KeepOnFelt(g);
  if (state_.options.joinEnabled) out |= JoinAll(g, std::max(snap, 0));
  out |= CheckSolved();
  return out;
}

}  // namespace felt
