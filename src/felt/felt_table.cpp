// Making and restoring the large table, its geometry and hit test, the moves every operation
// shares, the selection and the versions a view reads.
#include "felt/felt_table.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

#include "felt/felt_check.h"
#include "felt/felt_deal.h"
#include "platform/random.h"

namespace felt {

namespace {
// Deals that do not fit try a felt this many times larger by 2 per cent.
constexpr int kMaxGrowth = 60;
// Past this many recorded boxes the whole felt counts as changed.
constexpr size_t kMaxChangedBoxes = 4096;

Box Offset(const Box& b, const Point& o) { return {b.x + o.x, b.y + o.y, b.w, b.h}; }

// A box without area counts as empty only when it is `a`, so a running union starts from a default
// Box passed first and takes the first real box as it is.
Box Union(const Box& a, const Box& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  const int32_t x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  const int32_t x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// The picture pixel under the felt offset (rx, ry) from the origin: TurnPixel undone.
Point UnturnPixel(int turn, int32_t rx, int32_t ry) {
  // The extra -1 is there because a pixel is a cell, not a corner. With turn 1, TurnPixel sends
  // (3, 5) to (-6, 3), and here ry = 3 and -(-6) - 1 = 5 give (3, 5) back.
  switch (turn & 3) {
    case 1: return {ry, -rx - 1};
    case 2: return {-rx - 1, -ry - 1};
    case 3: return {-ry - 1, rx};
    default: return {rx, ry};
  }
}
}  // namespace

// Builds the new state in locals and hands it to Adopt only once the deal has succeeded, so both
// early returns leave the old puzzle in place.
bool FeltTable::Make(const std::string& pictureName, const std::string& picturePack, int32_t pictureW,
                     int32_t pictureH, int32_t pieceCount, uint64_t seed, const Options& options,
                     RandomGenerator& random) {
  cutgen::GeneratedCut cut = cutgen::GenerateCut(pictureW, pictureH, pieceCount, seed);
  if (cut.pieces.empty()) return false;
  int32_t widest = 0;
  for (const cutgen::CutPiece& c : cut.pieces) widest = std::max({widest, c.width, c.height});
  State s;
  FeltLayout layout;
  bool dealt = false;
  // Growth 0 is tried first and kMaxGrowth last, so there are at most 61 attempts, and the first
  // layout on which the deal fits is kept.
  for (int grow = 0; grow <= kMaxGrowth && !dealt; ++grow) {
    layout = LayOutFelt(pictureW, pictureH, grow, widest);
    dealt = DealPieces(cut, layout, options.rotationEnabled, random, s.groups);
  }
  if (!dealt) return false;
  s.pictureName = pictureName;
  s.picturePack = picturePack;
  s.pictureW = pictureW;
  s.pictureH = pictureH;
  s.pieceCount = pieceCount;
  s.cutSeed = seed;
  s.cols = cut.cols;
  s.rows = cut.rows;
  s.felt = layout.felt;
  s.place = layout.place;
  s.options = options;
  s.trays.push_back(Tray{layout.tray, "Tray", false, 0});
  // The view starts over the felt's middle at 1024, one screen pixel to a felt pixel.
  s.view = {layout.felt.w / 2, layout.felt.h / 2, 1024};
  const uint64_t draw = (static_cast<uint64_t>(random.Next()) << 15) | static_cast<uint64_t>(random.Next());
  Adopt(std::move(s), std::move(cut));
  // The hints' generator mixes the draw into the cut's seed, so the same cut can be made twice and
  // still give different hints. Adopt leaves random_ alone, so it is set here.
  random_ = cutgen::CutRandom(seed ^ (draw << 32));
  return true;
}

// The saved state holds no shapes: the cut is generated again first, because CheckState needs it
// to judge the groups. Nothing is adopted before that check passes.
bool FeltTable::Restore(const State& state) {
  cutgen::GeneratedCut cut = cutgen::GenerateCut(state.pictureW, state.pictureH, state.pieceCount, state.cutSeed);
  if (!CheckState(state, cut)) return false;
  Adopt(state, std::move(cut));
  random_ = cutgen::CutRandom(state.cutSeed ^ state.playedMs);
  // Adopt has just reset solved_, so it is worked out afterwards: a single group, upright, in no
  // tray, with its origin exactly on the picture's place.
  const Group& g = state_.groups.front();
  solved_ = state_.groups.size() == 1 && g.turn == 0 && g.tray == kNoTray && g.origin == state_.place;
  return true;
}

void FeltTable::Clear() {
  state_ = State{};
  cut_ = cutgen::GeneratedCut{};
  info_.clear();
  pieceGroup_.clear();
  cellStart_.clear();
  cellPieces_.clear();
  motion_ = {};
  assembling_ = solved_ = false;
  finishedTicks_ = 0;
  trayGroups_ = widest_ = 0;
  // The clock runs on instead of returning to zero, so a view that remembers an older version
  // still sees a change.
  version_ = ++clock_;
  trayVersion_ = clock_;
  changed_.clear();
}

// Replaces the puzzle and rebuilds everything derived from it. The selection goes too, since it
// lives in info_, which is filled afresh with one entry for each group.
void FeltTable::Adopt(State state, cutgen::GeneratedCut cut) {
  state_ = std::move(state);
  cut_ = std::move(cut);
  info_.assign(state_.groups.size(), GroupInfo{});
  motion_ = {};
  assembling_ = solved_ = false;
  finishedTicks_ = 0;
  trayGroups_ = 0;
  widest_ = 0;
  for (const cutgen::CutPiece& c : cut_.pieces) widest_ = std::max({widest_, c.width, c.height});
  // The order matters: RefreshGroup reads the cut's pieces and fills in the boxes, and the trays
  // are laid out after those boxes are known. TouchAll comes last, so that all groups end on one
  // version and the changed list is just the whole felt.
  IndexCells();
  RebuildIndex();
  for (int32_t g = 0; g < GroupCount(); ++g) RefreshGroup(g);
  for (int32_t t = 0; t < static_cast<int32_t>(state_.trays.size()); ++t) LayOutTray(t);
  TouchAll();
}

// Lists each piece under every grid cell its box reaches, so a piece with tabs appears in several
// cells. The lists are then packed into one array with start offsets.
void FeltTable::IndexCells() {
  const int32_t cols = cut_.cols, rows = cut_.rows;
  std::vector<std::vector<int32_t>> cells(static_cast<size_t>(cols) * rows);
  for (size_t p = 0; p < cut_.pieces.size(); ++p) {
    const cutgen::CutPiece& c = cut_.pieces[p];
    const int32_t c0 = std::clamp<int32_t>(static_cast<int32_t>(int64_t{c.x} * cols / cut_.width), 0, cols - 1);
    const int32_t r0 = std::clamp<int32_t>(static_cast<int32_t>(int64_t{c.y} * rows / cut_.height), 0, rows - 1);
    // The last pixel inside the box is used, hence the -1. In a picture 100 wide with 4 columns, a
    // piece at x = 20 and 30 wide ends at pixel 49, which is column 1; pixel 50 would add column 2
    // needlessly.
    const int32_t c1 = std::clamp<int32_t>(static_cast<int32_t>(int64_t{c.x + c.width - 1} * cols / cut_.width), 0, cols - 1);
    const int32_t r1 = std::clamp<int32_t>(static_cast<int32_t>(int64_t{c.y + c.height - 1} * rows / cut_.height), 0, rows - 1);
    for (int32_t r = r0; r <= r1; ++r)
      for (int32_t col = c0; col <= c1; ++col) cells[static_cast<size_t>(r) * cols + col].push_back(static_cast<int32_t>(p));
  }
  // One entry more than there are cells, so that cell i's end is cell i + 1's start. Cells holding
  // 2, 0 and 3 pieces give starts 0, 2, 2, 5.
  cellStart_.assign(cells.size() + 1, 0);
  cellPieces_.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    cellPieces_.insert(cellPieces_.end(), cells[i].begin(), cells[i].end());
    cellStart_[i + 1] = static_cast<int32_t>(cellPieces_.size());
  }
  cellPieces_.shrink_to_fit();
}

// Has to run again whenever groups change their index or their pieces, because GroupOf and
// PictureHit trust this map.
void FeltTable::RebuildIndex() {
  pieceGroup_.assign(cut_.pieces.size(), kNoGroup);
  for (int32_t g = 0; g < GroupCount(); ++g)
    for (int32_t p : state_.groups[static_cast<size_t>(g)].pieces) pieceGroup_[static_cast<size_t>(p)] = g;
}

// Needed when a group's pieces change. A move or turn leaves the picture box as it is and needs
// only PlaceBox.
void FeltTable::RefreshGroup(int32_t g) {
  Box b;
  for (int32_t p : state_.groups[static_cast<size_t>(g)].pieces) {
    const cutgen::CutPiece& c = cut_.pieces[static_cast<size_t>(p)];
    b = Union(b, {c.x, c.y, c.width, c.height});
  }
  info_[static_cast<size_t>(g)].pictureBox = b;
  PlaceBox(g);
}

// The box is turned about the picture origin and then carried to where that origin stands. A
// picture box {10, 20, 30, 40} with turn 1 becomes {-60, 10, 40, 30}, and with the origin at (100,
// 100) it ends as {40, 110, 40, 30}.
void FeltTable::PlaceBox(int32_t g) {
  const Group& group = state_.groups[static_cast<size_t>(g)];
  GroupInfo& info = info_[static_cast<size_t>(g)];
  info.feltBox = Offset(TurnBox(group.turn, info.pictureBox), group.origin);
}

// --- Geometry.

Box FeltTable::PieceBox(int32_t piece) const {
  const int32_t g = GroupOf(piece);
  if (g == kNoGroup) return {};
  const cutgen::CutPiece& c = cut_.pieces[static_cast<size_t>(piece)];
  const Group& group = state_.groups[static_cast<size_t>(g)];
  return Offset(TurnBox(group.turn, {c.x, c.y, c.width, c.height}), group.origin);
}

Box FeltTable::GroupBox(int32_t g) const {
  return g >= 0 && g < GroupCount() ? info_[static_cast<size_t>(g)].feltBox : Box{};
}

// The bounds come from the index itself, so after Clear any piece number gives kNoGroup.
int32_t FeltTable::GroupOf(int32_t piece) const {
  return piece >= 0 && static_cast<size_t>(piece) < pieceGroup_.size() ? pieceGroup_[static_cast<size_t>(piece)] : kNoGroup;
}

bool FeltTable::HasEdge(int32_t g) const {
  if (g < 0 || g >= GroupCount()) return false;
  for (int32_t p : state_.groups[static_cast<size_t>(g)].pieces) {
    for (const cutgen::CutSide& side : cut_.pieces[static_cast<size_t>(p)].sides) {
      if (side.neighbour == cutgen::kNoPiece) return true;
    }
  }
  return false;
}

// Tells whether group g has a piece covering this picture pixel, going by the piece's mask and not
// just its box.
bool FeltTable::PictureHit(int32_t g, int32_t px, int32_t py) const {
  if (px < 0 || py < 0 || px >= cut_.width || py >= cut_.height) return false;
  // This must divide the picture as IndexCells does, or the piece would be looked for in the wrong
  // cell. Pixel 49 of 100 with 4 columns falls in column 1 in both.
  const size_t cell = static_cast<size_t>(int64_t{py} * cut_.rows / cut_.height) * cut_.cols +
                      static_cast<size_t>(int64_t{px} * cut_.cols / cut_.width);
  for (int32_t i = cellStart_[cell]; i < cellStart_[cell + 1]; ++i) {
    const int32_t p = cellPieces_[static_cast<size_t>(i)];
    // Neighbouring pieces share cells, and those of another group stand elsewhere on the felt, so
    // they can't count here.
    if (pieceGroup_[static_cast<size_t>(p)] != g) continue;
    const cutgen::CutPiece& c = cut_.pieces[static_cast<size_t>(p)];
    const int32_t x = px - c.x, y = py - c.y;
    if (x < 0 || y < 0 || x >= c.width || y >= c.height) continue;
    if (c.mask[static_cast<size_t>(y) * c.width + x] != cutgen::kCutOutside) return true;
  }
  return false;
}

int32_t FeltTable::HitTest(int32_t x, int32_t y) const {
  // Of trays that overlap, only the top one's groups show at the point.
  const int32_t top = trayGroups_ > 0 ? TrayAt(x, y) : -1;
  // Pass 0 tries the groups of the top tray and pass 1 those on the felt. Without a tray at the
  // point, pass 0 is skipped; when it finds nothing, the felt groups are still tried.
  for (int pass = top >= 0 ? 0 : 1; pass < 2; ++pass) {
    const bool inTray = pass == 0;
    // The list is drawn back to front, so walking it backwards meets the topmost group first.
    for (int32_t g = GroupCount() - 1; g >= 0; --g) {
      if (!info_[static_cast<size_t>(g)].feltBox.Contains(x, y)) continue;
      const Group& group = state_.groups[static_cast<size_t>(g)];
      // A group held by a tray is left out of pass 1, so it can't be hit where it reaches beyond
      // its tray's box.
      if ((group.tray != kNoTray) != inTray) continue;
      if (inTray && (group.tray != top || HiddenInTray(g))) continue;
      const Point p = UnturnPixel(group.turn, x - group.origin.x, y - group.origin.y);
      if (PictureHit(g, p.x, p.y)) return g;
    }
  }
  return kNoGroup;
}

// --- Moves shared by the operations.

void FeltTable::Touch(int32_t g, const Box& before) {
  // The felt box is brought up to date first, because the box recorded below must be the new one.
  // The caller passes the old box, taken before the change.
  PlaceBox(g);
  info_[static_cast<size_t>(g)].version = ++clock_;
  version_ = clock_;
  // A full list is replaced by one box covering the felt, which already includes this change.
  if (changed_.size() >= kMaxChangedBoxes) {
    changed_.assign(1, state_.felt);
    return;
  }
  // An empty `before` means the group has not moved, so its present box is enough to redraw it.
  if (before.w > 0) changed_.push_back(before);
  changed_.push_back(GroupBox(g));
}

// Gives all groups one shared version. Their boxes are not recomputed, so they must be right
// already.
void FeltTable::TouchAll() {
  version_ = trayVersion_ = ++clock_;
  for (GroupInfo& i : info_) i.version = clock_;
  changed_.assign(1, state_.felt);
}

// A zero move returns early and raises no version. The felt's edges are not looked at here;
// callers that need them use KeepOnFelt or limit the move beforehand.
void FeltTable::MoveGroup(int32_t g, int32_t dx, int32_t dy) {
  if (dx == 0 && dy == 0) return;
  const Box before = GroupBox(g);
  Point& o = state_.groups[static_cast<size_t>(g)].origin;
  o.x += dx;
  o.y += dy;
  Touch(g, before);
}

// About (0, 0), an origin at (10, 0) goes to (0, 10): clockwise on the screen, as y grows
// downwards. The group may end beyond the felt's edge.
void FeltTable::TurnGroup(int32_t g, int32_t x, int32_t y) {
  const Box before = GroupBox(g);
  Group& group = state_.groups[static_cast<size_t>(g)];
  // The origin turns about (x, y) with the rest: (ox, oy) - c goes to (-(oy - cy), ox - cx).
  group.origin = {x - (group.origin.y - y), y + (group.origin.x - x)};
  group.turn = static_cast<uint8_t>((group.turn + 1) & 3);
  Touch(g, before);
}

void FeltTable::KeepOnFelt(int32_t g) {
  const Box b = GroupBox(g);
  const Box& f = state_.felt;
  auto shift = [](int32_t lo, int32_t size, int32_t flo, int32_t fsize) {
    // A group as large as the felt is lined up with the left or top edge. Otherwise it moves by
    // just its overhang: at 950 with size 100 on a felt of 1000, the shift is -50.
    if (size >= fsize || lo < flo) return flo - lo;
    return lo + size > flo + fsize ? flo + fsize - lo - size : 0;
  };
  MoveGroup(g, shift(b.x, b.w, f.x, f.w), shift(b.y, b.h, f.y, f.h));
}

// Moving 1 to 3 turns A B C D into A C D B: the groups between slide by one, so indices held from
// before are stale. When g equals `to`, nothing is touched.
int32_t FeltTable::Reorder(int32_t g, int32_t to) {
  if (g == to) return g;
  auto shiftRange = [&](auto& v) {
    if (g < to) std::rotate(v.begin() + g, v.begin() + g + 1, v.begin() + to + 1);
    else std::rotate(v.begin() + to, v.begin() + g, v.begin() + g + 1);
  };
  shiftRange(state_.groups);
  // info_ runs parallel to the groups and must be rotated alike, or boxes, versions and selection
  // would belong to the wrong group.
  shiftRange(info_);
  // A running motion survives the new order because it names pieces, which this index maps to
  // their groups again.
  RebuildIndex();
  Touch(to, {});
  return to;
}

int32_t FeltTable::TakeToTop(int32_t g) {
  if (g < 0 || g >= GroupCount()) return kNoGroup;
  return Reorder(g, GroupCount() - 1);
}

TableOutcome FeltTable::Drag(int32_t g, int32_t dx, int32_t dy) {
  TableOutcome out;
  if (g < 0 || g >= GroupCount()) return out;
  if (state_.groups[static_cast<size_t>(g)].tray != kNoTray) {
    // Done before the move. The same index is used afterwards, so TakeOutOfTray must leave the
    // group at its place in the list.
    TakeOutOfTray(g);
    out.trayChanged = true;
  }
  MoveGroup(g, dx, dy);
  KeepOnFelt(g);
  return out;
}

// --- The selection.

int32_t FeltTable::Select(const Box& r) {
  // The new rectangle replaces the old selection, and only groups whose flag flips are touched.
  int32_t count = 0;
  for (int32_t g = 0; g < GroupCount(); ++g) {
    const Box b = GroupBox(g);
    const int64_t w = std::max(0, std::min(b.x + b.w, r.x + r.w) - std::max(b.x, r.x));
    const int64_t h = std::max(0, std::min(b.y + b.h, r.y + r.h) - std::max(b.y, r.y));
    // More than half the box's area must be covered. A 100 x 80 box has 8000, so an overlap of 50
    // x 80 gives exactly 8000 when doubled and is not enough. The 64-bit products keep large areas
    // from overflowing.
    const bool in = state_.groups[static_cast<size_t>(g)].tray == kNoTray && 2 * w * h > int64_t{b.w} * b.h;
    if (in != info_[static_cast<size_t>(g)].selected) {
      info_[static_cast<size_t>(g)].selected = in;
      Touch(g, {});
    }
    count += in ? 1 : 0;
  }
  return count;
}

void FeltTable::ClearSelection() {
  for (int32_t g = 0; g < GroupCount(); ++g) {
    if (!info_[static_cast<size_t>(g)].selected) continue;
    info_[static_cast<size_t>(g)].selected = false;
    Touch(g, {});
  }
}

bool FeltTable::IsSelected(int32_t g) const {
  return g >= 0 && g < GroupCount() && info_[static_cast<size_t>(g)].selected;
}

int32_t FeltTable::SelectionCount() const {
  return static_cast<int32_t>(std::count_if(info_.begin(), info_.end(), [](const GroupInfo& i) { return i.selected; }));
}

void FeltTable::MoveSelection(int32_t dx, int32_t dy) {
  Box all;
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (info_[static_cast<size_t>(g)].selected) all = Union(all, GroupBox(g));
  // The union keeps zero width when nothing is selected.
  if (all.w <= 0) return;
  const Box& f = state_.felt;
  // The selection moves as one block and stops at the felt's edges.
  dx = std::clamp(dx, std::min(0, f.x - all.x), std::max(0, f.x + f.w - all.x - all.w));
  // Zero stays within the limits even for a block larger than the felt, so clamp gets a valid
  // range. A block at y = 900 and 50 high on a felt of 1000 asked to move 80 moves 50.
  dy = std::clamp(dy, std::min(0, f.y - all.y), std::max(0, f.y + f.h - all.y - all.h));
  for (int32_t g = 0; g < GroupCount(); ++g)
    if (info_[static_cast<size_t>(g)].selected) MoveGroup(g, dx, dy);
}

// Sizes are gathered before anything moves, and chosen, sizes and at share one index.
void FeltTable::ArrangeSelection(const Box& rect) {
  std::vector<int32_t> chosen;
  std::vector<Box> sizes;
  for (int32_t g = 0; g < GroupCount(); ++g) {
    if (!info_[static_cast<size_t>(g)].selected) continue;
    chosen.push_back(g);
    sizes.push_back(GroupBox(g));
  }
  int32_t rows = 0;
  const std::vector<Point> at = LayRows(sizes, rect.x, rect.y, rect.w, 2 * kDealGap, 0, rows);
  for (size_t i = 0; i < chosen.size(); ++i) {
    // The move is the difference between box corners, since a group's origin may lie far from its
    // box.
    MoveGroup(chosen[i], at[i].x - sizes[i].x, at[i].y - sizes[i].y);
    // Each group is held on the felt by itself, so rows that run past the edge are pulled back and
    // may overlap.
    KeepOnFelt(chosen[i]);
  }
}

// --- The rest of the state and the versions.

void FeltTable::SetView(const View& view) {
  // Nothing is added to the changed boxes: the view is no part of the felt, and the raised version
  // alone announces it.
  state_.view = view;
  version_ = ++clock_;
}

void FeltTable::SetPreview(const Preview& preview) {
  state_.preview = preview;
  // The version rises even for an equal preview, which is why ShowPreview, MovePreview and
  // MagnifyPreview compare before they call this.
  version_ = ++clock_;
}

void FeltTable::ShowPicture(bool shown) {
  if (state_.pictureShown == shown) return;
  state_.pictureShown = shown;
  version_ = ++clock_;
  // Showing and hiding both alter the same area, the finished picture's place.
  changed_.push_back({state_.place.x, state_.place.y, state_.pictureW, state_.pictureH});
}

// Zero stands for no such group; real versions start at 1, because the clock is raised before it
// is handed out.
uint64_t FeltTable::GroupVersion(int32_t g) const {
  return g >= 0 && g < GroupCount() ? info_[static_cast<size_t>(g)].version : 0;
}

size_t FeltTable::MemoryBytes() const {
  // Capacities are counted instead of sizes, so room reserved but unused is included.
  size_t bytes = sizeof(*this) + cutgen::CutMemory(cut_);
  bytes += state_.groups.capacity() * sizeof(Group) + state_.trays.capacity() * sizeof(Tray);
  for (const Group& g : state_.groups) bytes += g.pieces.capacity() * sizeof(int32_t);
  bytes += info_.capacity() * sizeof(GroupInfo) + pieceGroup_.capacity() * sizeof(int32_t);
  bytes += (cellStart_.capacity() + cellPieces_.capacity()) * sizeof(int32_t);
  bytes += changed_.capacity() * sizeof(Box);
  return bytes;
}

}  // namespace felt
