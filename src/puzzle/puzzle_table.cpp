// The table's life: the tray that outlives puzzles, discarding a puzzle, the snapshot a save is
// made from and a table made from one, and what the player does to the groups.
#include "puzzle/puzzle_table.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "pack/pack.h"
#include "pack/pack_library.h"
#include "puzzle/seams.h"
#include "puzzle/table_area.h"
#include "res/puzzle_picture.h"

PuzzleTable::PuzzleTable(const PuzzleSettings& s, RandomGenerator& r, PackLibrary* p)
    : settings_(s), random_(r), packs_(p) {
  settings_.tableKind = TableKind::Classic;
}

PuzzleTable::~PuzzleTable() {
  // The cut is given back to its pack as a discarded puzzle gives it.
  DiscardPuzzle();
  DestroyGroups();
}

void PuzzleTable::SetTrayColours(uint16_t body, uint16_t frame, uint16_t corners) {
  tray_.SetColours(body, frame, corners);
  ChangedLayer();
}

void PuzzleTable::SetPlayedMs(uint64_t ms) { playedMs_ = ms; }

void PuzzleTable::SetSettings(const PuzzleSettings& settings) {
  settings_ = settings;
  // This table's puzzles are classic ones, whichever table the options chose for the next.
  settings_.tableKind = TableKind::Classic;
  ChangedAll();  // the level badge and what turns follow the options
}

const uint16_t* PuzzleTable::Palette() const { return picture_ ? picture_->GetPalette() : nullptr; }

void PuzzleTable::DestroyGroups() {
  loose_.clear();
  tray_.DestroyGroups();
  selection_.clear();
  finishedTicks_ = 0;
  held_ = false;
  ChangedAll();
}

void PuzzleTable::DiscardPuzzle() {
  if (!present_) return;
  picture_.reset();
  DestroyGroups();
  if (PackLibrary* library = packs_) {
    if (Pack* pack = library->GetPack(settings_.cutPack)) pack->ReleaseEntry(settings_.cutName);
  }
  present_ = false;
}

void PuzzleTable::OpenEmpty(int32_t gridW, int32_t gridH) {
  DiscardPuzzle();
  DestroyGroups();
  picture_.reset();
  gridW_ = gridW;
  gridH_ = gridH;
  solvedReported_ = false;
  present_ = true;
}

Piece* PuzzleTable::AddLoose(std::unique_ptr<Piece> group) {
  if (!group || LooseCount() >= kMaxGroups) return nullptr;
  loose_.push_back(std::move(group));
  ChangedAll();
  return loose_.back().get();
}

Piece* PuzzleTable::AddToTray(std::unique_ptr<Piece> group) {
  Piece* kept = group.get();
  if (!tray_.Append(group)) return nullptr;
  ChangedLayer();
  return kept;
}

namespace {
// A piece without a shape keeps the record's defaults, which are an empty shape's.
PieceRecord RecordOf(const Piece& p) {
  PieceRecord r;
  if (const PieceShape* shape = p.shape.get()) {
    const PieceShape& s = *shape;
    r.x = s.x;
    r.y = s.y;
    r.offsetX = s.offsetX;
    r.offsetY = s.offsetY;
    if (s.pixels) {
      r.width = s.width;
      r.height = s.height;
      r.pixels.assign(s.pixels, s.pixels + s.PixelCount());
    }
    r.turn = s.turn;
    r.refX = s.refX;
    r.refY = s.refY;
    r.id = s.id;
    std::copy(std::begin(s.sides), std::end(s.sides), std::begin(r.sides));
  }
  r.motionState = p.motionState;
  r.targetX = p.targetX;
  r.targetY = p.targetY;
  r.groupSize = p.groupSize;
  r.bounds = p.bounds;
  return r;
}


// A group from its record; nullptr when a member has no pixels or memory runs out.
std::unique_ptr<Piece> GroupOf(GroupRecord& record) {
  std::unique_ptr<Piece> lead;
  Piece* last = nullptr;
  for (PieceRecord& r : record) {
    if (r.width <= 0 || r.height <= 0 || r.pixels.size() != static_cast<size_t>(r.width) * r.height) return nullptr;
    auto piece = std::unique_ptr<Piece>(new (std::nothrow) Piece);
    auto shape = std::unique_ptr<PieceShape>(new (std::nothrow) PieceShape);
    if (!piece || !shape) return nullptr;
    shape->x = r.x;
    shape->y = r.y;
    shape->offsetX = r.offsetX;
    shape->offsetY = r.offsetY;
    shape->width = r.width;
    shape->height = r.height;
    shape->storage.reset(new (std::nothrow) uint8_t[r.pixels.size()]);
    if (!shape->storage) return nullptr;
    std::memcpy(shape->storage.get(), r.pixels.data(), r.pixels.size());
    shape->pixels = shape->storage.get();
    shape->turn = r.turn;
    shape->refX = r.refX;
    shape->refY = r.refY;
    shape->id = r.id;
    std::copy(std::begin(r.sides), std::end(r.sides), std::begin(shape->sides));
    piece->shape = std::move(shape);
    piece->motionState = r.motionState;
    piece->targetX = r.targetX;
    piece->targetY = r.targetY;
    piece->groupSize = r.groupSize;
    piece->bounds = r.bounds;
    Piece* kept = piece.get();
    if (last)
      last->next = std::move(piece);
    else
      lead = std::move(piece);
    last = kept;
  }
  return lead;
}
}  // namespace

GroupRecord RecordOfGroup(const Piece& lead) {
  GroupRecord g;
  for (const Piece* m = &lead; m; m = m->next.get()) g.push_back(RecordOf(*m));
  return g;
}

TableSnapshot PuzzleTable::Snapshot() const {
  TableSnapshot s;
  std::memcpy(s.cutName, settings_.cutName, 16);
  std::memcpy(s.cutPack, settings_.cutPack, 16);
  std::memcpy(s.puzzleName, puzzleName_, 16);
  std::memcpy(s.puzzlePack, puzzlePack_, 16);
  s.gridW = gridW_;
  s.gridH = gridH_;
  s.rotationEnabled = settings_.rotationEnabled;
  s.joinEnabled = settings_.joinEnabled;
  s.fetchHintsUsed = settings_.fetchHintsUsed;
  s.fetchHintLimit = settings_.fetchHintLimit;
  s.turnHintsUsed = settings_.turnHintsUsed;
  s.turnHintLimit = settings_.turnHintLimit;
  s.trayRect = tray_.Rect();
  for (const auto& g : tray_.Groups()) s.trayGroups.push_back(RecordOfGroup(*g));
  for (const auto& g : loose_) s.looseGroups.push_back(RecordOfGroup(*g));
  s.playedMs = playedMs_;
  return s;
}

bool PuzzleTable::Restore(TableSnapshot s, std::unique_ptr<PuzzlePicture> picture) {
  DiscardPuzzle();
  DestroyGroups();
  if (!picture || s.trayGroups.size() > static_cast<size_t>(kMaxGroups) ||
      s.looseGroups.size() > static_cast<size_t>(kMaxGroups))
    return false;
  GroupList tray, loose;
  for (GroupRecord& g : s.trayGroups) {
    tray.push_back(GroupOf(g));
    if (!tray.back()) return false;
  }
  for (GroupRecord& g : s.looseGroups) {
    loose.push_back(GroupOf(g));
    if (!loose.back()) return false;
  }
  std::memcpy(settings_.cutName, s.cutName, 16);
  std::memcpy(settings_.cutPack, s.cutPack, 16);
  std::memcpy(puzzleName_, s.puzzleName, 16);
  std::memcpy(puzzlePack_, s.puzzlePack, 16);
  picture_ = std::move(picture);
  gridW_ = s.gridW;
  gridH_ = s.gridH;
  settings_.rotationEnabled = s.rotationEnabled;
  settings_.joinEnabled = s.joinEnabled;
  settings_.fetchHintsUsed = s.fetchHintsUsed;
  settings_.fetchHintLimit = s.fetchHintLimit;
  settings_.turnHintsUsed = s.turnHintsUsed;
  settings_.turnHintLimit = s.turnHintLimit;
  tray_.SetRect(s.trayRect);
  for (auto& g : tray) tray_.Append(g);
  loose_ = std::move(loose);
  present_ = true;
  // Seams follow from the joins: a save written before them, or edited, shows them all the same.
  PlacePieces();
  SealAll();
  finishedTicks_ = 0;
  playedMs_ = s.playedMs;
  solvedReported_ = false;  // a puzzle that is not solved yet, as after cutting a new one
  ChangedAll();
  return true;
}

void PuzzleTable::PlacePieces() { PlacePiecesInPicture(picture_.get(), {&loose_, &tray_, &selection_}); }

void PuzzleTable::SealAll() { SealAllSeams(picture_.get(), {&loose_, &tray_, &selection_}); }

// --- What the player does.

bool PuzzleTable::ActiveHit(int x, int y) const {
  const Piece* a = Active();
  return a && a->HitTest(x, y, Palette());
}

int PuzzleTable::LooseHit(int x, int y) const {
  for (int i = 1; i < LooseCount(); ++i) {
    if (loose_[static_cast<size_t>(i)]->HitTest(x, y, Palette())) return i;
  }
  return 0;
}

TableOutcome PuzzleTable::TakeFromTray(int i) {
  TableOutcome out;
  std::unique_ptr<Piece> group = tray_.TakeAt(i);
  if (!group) return out;
  out.trayChanged = true;
  if (!loose_.empty()) tray_.Adopt(loose_, 0);
  if (LooseCount() >= kMaxGroups) {
    tray_.InsertFirst(group);
  } else {
    loose_.insert(loose_.begin(), std::move(group));
  }
  ChangedAll();
  return out;
}

TableOutcome PuzzleTable::TakeLoose(int i) {
  TableOutcome out;
  if (!loose_.empty() && tray_.Adopt(loose_, 0)) {
    --i;
    out.trayChanged = true;
  }
  ChangedAll();
  if (i <= 0 || i >= LooseCount()) return out;
  std::rotate(loose_.begin(), loose_.begin() + i, loose_.begin() + i + 1);
  return out;
}

void PuzzleTable::KeepOnTable() {
  Piece* a = ActiveGroup();
  if (!a) return;
  int dx = 0;
  int dy = 0;
  KeepBoxInside(a->bounds, dx, dy);
  a->Move(dx, dy);
  ChangedTop();
}

TableOutcome PuzzleTable::DragActive(int dx, int dy) {
  Piece* a = ActiveGroup();
  if (!a) return {};
  KeepBoxInside(a->bounds, dx, dy);
  a->Move(dx, dy);
  ChangedTop();
  TableOutcome out = TryJoin();
  // A snap at the edge may pull the grown group a few pixels over the frame.
  if (out.Joined()) KeepOnTable();
  return out;
}

TableOutcome PuzzleTable::DropActive() {
  SetHeld(false);
  // A drag step joins one group; a piece let go where it bridges two must not leave a seam open.
  TableOutcome out = JoinAllFitting();
  if (out.Joined()) KeepOnTable();
  return out;
}

void PuzzleTable::SetHeld(bool held) {
  if (held_ == held) return;
  held_ = held;
  ChangedTop();
}

TableOutcome PuzzleTable::TurnByPlayer() {
  if (!settings_.rotationEnabled) return {};
  TableOutcome out = TurnActiveAtPointer();
  // A turn at the edge may swing the group over the frame: it comes back onto the table.
  KeepOnTable();
  return out;
}

bool PuzzleTable::TurnHint(int px, int py) {
  if (animating_ || !settings_.rotationEnabled || settings_.turnHintsUsed >= settings_.turnHintLimit) return false;
  ++settings_.turnHintsUsed;
  Piece* a = ActiveGroup();
  if (!a || !a->shape) return true;
  if (!a->HitTest(px, py, Palette())) {
    px = a->shape->RefX();
    py = a->shape->RefY();
  }
  for (int i = 0; i < 4 && a->shape->turn != 0; ++i) a->Turn(px, py);
  ChangedTop();
  return true;
}

bool PuzzleTable::Fetch() {
  if (animating_) return false;
  if (assembling_) {
    PickSmallestGroup();
  } else {
    if (settings_.fetchHintsUsed >= settings_.fetchHintLimit) return false;
    ++settings_.fetchHintsUsed;
  }
  Piece* a = ActiveGroup();
  if (!a || !a->shape) return false;
  animating_ = true;
  a->StartMotion(MotionGoto, a->shape->RefX(), a->shape->RefY());
  return true;
}

bool PuzzleTable::ToggleAssembly() {
  if (assembling_) {
    assembling_ = false;  // the running fetch still finishes
    return false;
  }
  if (animating_) return false;
  assembling_ = true;
  return true;
}

void PuzzleTable::MoveTray(int dx, int dy) {
  const Placement& r = tray_.Rect();
  // The frame bands count: the whole tray stays on the table.
  KeepBoxInside(Placement{r.x - 2, r.y - 2, 0, 0, r.width + 4, r.height + 4}, dx, dy);
  tray_.Move(dx, dy);
  ChangedLayer();
}

void PuzzleTable::PlaceTray(const Placement& rect) {
  tray_.SetRect(rect);
  ChangedLayer();
}

bool PuzzleTable::MoveGroup(const Piece* group, int dx, int dy) {
  for (GroupList* list : {&loose_, &selection_}) {
    for (auto& g : *list) {
      if (g.get() != group) continue;
      g->Move(dx, dy);
      ChangedAll();
      return true;
    }
  }
  if (Piece* g = tray_.MutableGroup(tray_.IndexOf(group))) {
    g->Move(dx, dy);
    ChangedLayer();
    return true;
  }
  return false;
}

TableOutcome PuzzleTable::ResizeTray(int32_t zone, int dx, int dy) {
  TableOutcome out;
  if (tray_.Resize(zone, dx, dy) && tray_.EjectOutside(loose_)) {
    out.trayChanged = true;
    ChangedAll();
  }
  ChangedLayer();
  return out;
}

void PuzzleTable::SetSelectRect(int left, int top, int right, int bottom) {
  selectRect_ = Rect{left, top, right, bottom};
  ChangedSelection();
}

namespace {
// The box around every selected group; false when nothing is selected.
bool SelectionBox(const GroupList& selection, Placement& box) {
  int left = 0, top = 0, right = -1, bottom = -1;
  for (const auto& g : selection) {
    const Placement& b = g->bounds;
    const bool first = right < left;
    left = first ? b.x : std::min(left, b.x);
    top = first ? b.y : std::min(top, b.y);
    right = first ? b.x + b.width - 1 : std::max(right, b.x + b.width - 1);
    bottom = first ? b.y + b.height - 1 : std::max(bottom, b.y + b.height - 1);
  }
  if (right < left) return false;
  box = Placement{left, top, 0, 0, right - left + 1, bottom - top + 1};
  return true;
}
}  // namespace

void PuzzleTable::MoveSelection(int dx, int dy) {
  Rect& r = selectRect_;
  if (r.left + dx < 10 || r.top + dy < 10 || r.right + dx > 790 || r.bottom + dy > 590) {
    dx = 0;
    dy = 0;
  }
  // The groups keep to the table as a single dragged group does.
  Placement box{};
  if (SelectionBox(selection_, box)) KeepBoxInside(box, dx, dy);
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  for (auto& g : selection_) g->Move(dx, dy);
  ChangedSelection();
}

void PuzzleTable::ShowPicture(bool shown) {
  if (showPicture_ == shown) return;
  showPicture_ = shown;
  ChangedTop();
}
