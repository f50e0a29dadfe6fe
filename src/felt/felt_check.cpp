/*
 * Judges a state against a cut and changes neither. CheckState tests sizes, ranges and trays
 * first, then fills groupOf to prove that the groups share out the cut's pieces with no overlap
 * and no gap. Only then does it walk each group with Connected, which indexes by piece number
 * without a test of its own and so relies on the earlier ones.
 */
#include "felt/felt_check.h"

#include <cstdlib>
#include <vector>

namespace felt {

namespace {
bool InRange(int64_t v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }
bool BoxInRange(const Box& b) {
  // The far edges are summed in 64 bits, so a huge width is refused instead of overflowing.
  return b.w > 0 && b.h > 0 && InRange(b.x) && InRange(b.y) && InRange(int64_t{b.x} + b.w) &&
         InRange(int64_t{b.y} + b.h);
}

// The group's pieces reach one another through the cut's side links.
bool Connected(const Group& g, const cutgen::GeneratedCut& cut, const std::vector<int32_t>& groupOf, int32_t self,
               std::vector<uint8_t>& seen) {
  std::vector<int32_t> todo{g.pieces.front()};
  seen[static_cast<size_t>(g.pieces.front())] = 1;
  size_t reached = 0;
  while (!todo.empty()) {
    const int32_t p = todo.back();
    todo.pop_back();
    ++reached;
    for (const cutgen::CutSide& side : cut.pieces[static_cast<size_t>(p)].sides) {
      const int n = side.neighbour;
      if (n < 0 || groupOf[static_cast<size_t>(n)] != self || seen[static_cast<size_t>(n)]) continue;
      // Marked when pushed, not when popped, so a piece reached over two sides is counted once and
      // the count can be compared with the group's size.
      seen[static_cast<size_t>(n)] = 1;
      todo.push_back(n);
    }
  }
  return reached == g.pieces.size();
}
}  // namespace

bool CheckState(const State& s, const cutgen::GeneratedCut& cut) {
  const size_t n = cut.pieces.size();
  if (n == 0 || s.cols != cut.cols || s.rows != cut.rows || s.pictureW != cut.width || s.pictureH != cut.height)
    return false;
  if (s.felt.x != 0 || s.felt.y != 0 || !BoxInRange(s.felt) || !BoxInRange({s.place.x, s.place.y, s.pictureW, s.pictureH}))
    return false;
  const Options& o = s.options;
  if (o.turnHintLimit < 0 || o.fetchHintLimit < 0 || o.turnHintsUsed < 0 || o.fetchHintsUsed < 0) return false;
  if (s.trays.size() > static_cast<size_t>(kMaxTrays)) return false;
  for (const Tray& t : s.trays) {
    if (!BoxInRange(t.box) || t.name.size() > kMaxTrayName || t.scroll < 0) return false;
  }
  if (s.groups.empty() || s.groups.size() > n) return false;
  std::vector<int32_t> groupOf(n, -1);
  for (size_t i = 0; i < s.groups.size(); ++i) {
    const Group& g = s.groups[i];
    if (g.pieces.empty() || g.turn >= kTurns || !InRange(g.origin.x) || !InRange(g.origin.y)) return false;
    if (g.tray != kNoTray && (g.tray < 0 || static_cast<size_t>(g.tray) >= s.trays.size())) return false;
    int32_t last = -1;
    for (int32_t p : g.pieces) {
      // With last starting at -1, the first test refuses negative numbers as well as repeats and
      // falling order ({2, 2} or {3, 1}); it and the bound must come before groupOf is indexed,
      // which catches a piece already held by an earlier group.
      if (p <= last || static_cast<size_t>(p) >= n || groupOf[static_cast<size_t>(p)] >= 0) return false;
      groupOf[static_cast<size_t>(p)] = static_cast<int32_t>(i);
      last = p;
    }
  }
  for (int32_t g : groupOf) {
    if (g < 0) return false;
  }
  // One array serves all the walks, since each stays inside its own group.
  std::vector<uint8_t> seen(n, 0);
  for (size_t i = 0; i < s.groups.size(); ++i) {
    if (!Connected(s.groups[i], cut, groupOf, static_cast<int32_t>(i), seen)) return false;
  }
  return true;
}

}  // namespace felt
