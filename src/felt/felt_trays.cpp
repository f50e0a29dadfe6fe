// The trays: groups dropped over one are laid out inside it in rows, and the edge pieces can be
// gathered into the first.
#include <algorithm>
#include <vector>

#include "felt/felt_deal.h"
#include "felt/felt_table.h"

namespace felt {

int32_t FeltTable::TrayAt(int32_t x, int32_t y) const {
  for (size_t t = 0; t < state_.trays.size(); ++t) {
    if (state_.trays[t].box.Contains(x, y)) return static_cast<int32_t>(t);
  }
  return -1;
}

void FeltTable::LayOutTray(int32_t t) {
  if (t < 0 || static_cast<size_t>(t) >= state_.trays.size()) return;
  Tray& tray = state_.trays[static_cast<size_t>(t)];
  std::vector<int32_t> held;
  std::vector<Box> sizes;
  for (int32_t g = 0; g < GroupCount(); ++g) {
    if (state_.groups[static_cast<size_t>(g)].tray != t) continue;
    held.push_back(g);
    sizes.push_back(GroupBox(g));
  }
  int32_t rows = 0;
  std::vector<Point> at = LayRows(sizes, tray.box.x + kTrayPad, tray.box.y + kTrayPad, tray.box.w - 2 * kTrayPad,
                                  kTrayGap, tray.scroll, rows);
  if (tray.scroll >= rows && tray.scroll > 0) {
    tray.scroll = rows > 0 ? rows - 1 : 0;
    at = LayRows(sizes, tray.box.x + kTrayPad, tray.box.y + kTrayPad, tray.box.w - 2 * kTrayPad, kTrayGap,
                 tray.scroll, rows);
  }
  for (size_t i = 0; i < held.size(); ++i) MoveGroup(held[i], at[i].x - sizes[i].x, at[i].y - sizes[i].y);
  trayGroups_ = static_cast<int32_t>(std::count_if(state_.groups.begin(), state_.groups.end(),
                                                   [](const Group& g) { return g.tray != kNoTray; }));
  trayVersion_ = version_ = ++clock_;
}

void FeltTable::TakeOutOfTray(int32_t g) {
  const int32_t t = state_.groups[static_cast<size_t>(g)].tray;
  if (t == kNoTray) return;
  state_.groups[static_cast<size_t>(g)].tray = kNoTray;
  Touch(g, {});
  LayOutTray(t);
}

TableOutcome FeltTable::GatherEdges() {
  TableOutcome out;
  if (state_.trays.empty() || solved_) return out;
  std::vector<int32_t> corners, edges;
  for (int32_t p = 0; p < static_cast<int32_t>(cut_.pieces.size()); ++p) {
    int borders = 0;
    for (const cutgen::CutSide& side : cut_.pieces[static_cast<size_t>(p)].sides) borders += side.neighbour < 0;
    if (borders == 0 || state_.groups[static_cast<size_t>(pieceGroup_[static_cast<size_t>(p)])].pieces.size() != 1)
      continue;
    (borders >= 2 ? corners : edges).push_back(p);
  }
  corners.insert(corners.end(), edges.begin(), edges.end());
  for (int32_t p : corners) {
    const int32_t g = TakeToTop(pieceGroup_[static_cast<size_t>(p)]);
    state_.groups[static_cast<size_t>(g)].tray = 0;
    info_[static_cast<size_t>(g)].selected = false;
  }
  if (corners.empty()) return out;
  for (int32_t t = 0; t < static_cast<int32_t>(state_.trays.size()); ++t) LayOutTray(t);
  out.trayChanged = true;
  return out;
}

}  // namespace felt
