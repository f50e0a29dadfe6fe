// The large table's rules: making a puzzle (the cut, the felt, the deal), the geometry of groups
// standing at their picture origins, hit tests, dragging, dropping and joining, turning, the
// selection, the trays, the hints and the automatic assembly. The whole state is one felt::State,
// handed out read-only; the cut is made again from the state's numbers and kept beside it.
//
// Groups are named by their index in State::groups (back to front). Any operation that takes a
// group to the top or joins two moves the indices behind it: read them again from the state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "felt/felt_state.h"
#include "platform/events.h"
#include "puzzle/cut_generator.h"
#include "puzzle/table_outcome.h"

class RandomGenerator;

namespace felt {

constexpr int32_t kNoGroup = -1;
// The fetch motion's speed, felt pixels per axis per tick.
constexpr int32_t kFetchStep = 100;
// The finished picture stands this many ticks (about 3 s) before its scene is due.
constexpr int32_t kFinishedTicks = 45;

// A tray's name as kept: valid UTF-8 only, control characters dropped, cut at a character's
// start to at most kMaxTrayName (63) bytes.
std::string CleanTrayName(const std::string& name);

class FeltTable {
 public:
  // A new puzzle: the cut, a felt of about three times the picture's area with the picture's place
  // at its centre, one tray at its right margin, and every piece dealt apart from every other
  // (turned at random when rotation is on). False, and the table unchanged, when the size or
  // count gives no cut.
  bool Make(const std::string& pictureName, const std::string& picturePack, int32_t pictureW, int32_t pictureH,
            int32_t pieceCount, uint64_t seed, const Options& options, RandomGenerator& random);
  // A saved state: the cut is made again from its numbers and the state checked against it
  // (every piece in exactly one group, groups connected, turns, trays, places). False, and the
  // table unchanged, when anything is wrong.
  bool Restore(const State& state);
  void Clear();

  bool HasPuzzle() const { return !cut_.pieces.empty(); }
  const State& Value() const { return state_; }
  const cutgen::GeneratedCut& Cut() const { return cut_; }
  int32_t GroupCount() const { return static_cast<int32_t>(state_.groups.size()); }

  // --- Geometry (felt pixels).
  Box PieceBox(int32_t piece) const;
  Box GroupBox(int32_t group) const;
  int32_t GroupOf(int32_t piece) const;
  // The group holds a piece with a side on the picture's border.
  bool HasEdge(int32_t group) const;
  // The topmost group with an inside or outline pixel at (x, y): a tray's groups (inside their
  // tray's box) before every group on the felt. kNoGroup when none.
  int32_t HitTest(int32_t x, int32_t y) const;

  // --- The player's operations.
  // Draws the group on top of the others; returns its new index.
  int32_t TakeToTop(int32_t group);
  // Moves the group, kept on the felt; a group in a tray comes out of it.
  TableOutcome Drag(int32_t group, int32_t dx, int32_t dy);
  // The group is let go: over a tray it goes into it; on the felt every fitting group within
  // `snap` felt pixels joins it.
  TableOutcome Drop(int32_t group, int32_t snap);
  // A quarter turn clockwise about the felt point, kept on the felt, then the joins of a drop.
  TableOutcome Turn(int32_t group, int32_t x, int32_t y, int32_t snap);

  // The selection: the felt groups mostly inside the rectangle (returns how many).
  int32_t Select(const Box& rect);
  void ClearSelection();
  bool IsSelected(int32_t group) const;
  int32_t SelectionCount() const;
  // Moves the selected groups together, kept on the felt.
  void MoveSelection(int32_t dx, int32_t dy);
  // Lays the selected groups out in rows from the rectangle's top-left corner.
  void ArrangeSelection(const Box& rect);

  // --- Trays, named by their index in State::trays (closing one moves those after it down).
  // Each refuses (false, or an outcome with nothing changed) a tray that is not there.
  // Puts every edge piece that lies alone into the first tray, corners first; makes a tray at the
  // felt's right margin when there is none.
  TableOutcome GatherEdges();
  // The tray's groups in rows inside it, from its scroll (of an edges-only tray, its edge groups
  // only: the others are neither drawn nor hit).
  void LayOutTray(int32_t tray);
  // The topmost tray (the last drawn) whose box holds (x, y), or -1.
  int32_t TrayAt(int32_t x, int32_t y) const;
  // A new, empty tray (the last): the box at least MinTraySide() each way, at most the felt, kept
  // on the felt; the name cleaned by CleanTrayName. False when kMaxTrays are there already.
  bool MakeTray(const Box& box, const std::string& name);
  // A new tray at the felt's margin nearest the selection, clear of the other trays where the
  // margin has room, sized to hold the selected groups, which go into it.
  TableOutcome MakeTrayFromSelection();
  // The tray (and its groups) moved, kept on the felt.
  bool MoveTray(int32_t tray, int32_t dx, int32_t dy);
  // The tray's new box, sized and kept as MakeTray's; its groups laid out again.
  bool ResizeTray(int32_t tray, const Box& box);
  bool RenameTray(int32_t tray, const std::string& name);
  // Its groups back onto the felt beside it, apart from every other group and tray where the
  // felt has room; the tray stays.
  TableOutcome EmptyTray(int32_t tray);
  // Empties the tray, then removes it.
  TableOutcome CloseTray(int32_t tray);
  bool SetTrayEdgesOnly(int32_t tray, bool edgesOnly);
  // Scrolls by `rows` (positive: down), within what its groups need; false when it did not move.
  bool ScrollTray(int32_t tray, int32_t rows);
  // The greatest scroll of the tray: rows its groups have beyond its box.
  int32_t TrayScrollLimit(int32_t tray) const;
  // The groups the tray holds.
  int32_t TrayGroupCount(int32_t tray) const;
  // A tray's least width and height: room for the widest piece, turned either way.
  int32_t MinTraySide() const;

  // --- Hints, the assembly and time.
  // The fetch hint: a neighbour group of the top group travels to fit it, then joins. Counted
  // unless the assembly runs; false when a fetch runs or no hint is left.
  bool FetchHint();
  // The turn hint: the group upright about (x, y), or about its box's centre when (x, y) lies
  // outside it. False when rotation is off or no hint is left.
  bool TurnHint(int32_t group, int32_t x, int32_t y);
  // Starts the assembly (true) or stops it after the running fetch (false).
  bool ToggleAssembly();
  bool Assembling() const { return assembling_; }
  bool Animating() const { return motion_.active; }
  // The per-tick work: `elapsedMs` of time played (the clock's, since the tick before), then the
  // motions and the assembly.
  TableOutcome Tick(uint32_t elapsedMs = kFramePeriodMs);
  // Time played outside a tick (the table leaving the screen); none once the puzzle is solved.
  void CountPlayed(uint64_t ms);
  bool Solved() const { return solved_; }
  // Tests make the fetch travel in one tick.
  void SetFetchStep(int32_t step) { fetchStep_ = step > 0 ? step : 1; }

  void SetView(const View& view);
  void SetPreview(const Preview& preview);
  // --- The preview, in window pixels of a window `windowW` x `windowH`. Each returns whether it
  // changed anything.
  // Shown or hidden; the first show places it in the window's top-right corner, a fifth of the
  // window's width wide at the picture's aspect. Shown, it is kept in the window.
  bool ShowPreview(bool shown, int32_t windowW, int32_t windowH);
  bool MovePreview(int32_t dx, int32_t dy, int32_t windowW, int32_t windowH);
  // The wheel over the shown preview: magnified (notches > 0) or reduced, 1x .. 4x, about the
  // window point (x, y), which keeps the picture point under it. False when (x, y) is outside.
  bool MagnifyPreview(int32_t notches, int32_t x, int32_t y);
  void ShowPicture(bool shown);

  // --- What changed, for a view. Every change raises the whole-state version and that of each
  // group it touched, and records the felt boxes it touched until ClearChanges; a version is
  // never given twice in the table's life.
  uint64_t Version() const { return version_; }
  uint64_t GroupVersion(int32_t group) const;
  uint64_t TrayVersion() const { return trayVersion_; }
  const std::vector<Box>& ChangedBoxes() const { return changed_; }
  void ClearChanges() { changed_.clear(); }

  // Bytes the model holds: the cut, the state and its own indices.
  size_t MemoryBytes() const;

 private:
  struct GroupInfo {
    Box pictureBox;  // the union of its pieces' boxes, in picture pixels
    Box feltBox;     // where that stands, kept with every move (the hit test reads only these)
    uint64_t version = 0;
    bool selected = false;
  };
  struct Motion {
    bool active = false;
    int32_t moverPiece = 0;   // a piece of the group that travels
    int32_t anchorPiece = 0;  // a piece of the group it travels to
  };

  void Adopt(State state, cutgen::GeneratedCut cut);
  void IndexCells();
  bool PictureHit(int32_t group, int32_t px, int32_t py) const;
  void RebuildIndex();
  void RefreshGroup(int32_t group);  // its picture box from its pieces
  void PlaceBox(int32_t group);      // its felt box from its origin and turn
  void Touch(int32_t group, const Box& before);
  void TouchAll();
  void MoveGroup(int32_t group, int32_t dx, int32_t dy);
  void TurnGroup(int32_t group, int32_t x, int32_t y);
  void KeepOnFelt(int32_t group);
  // Moves the group to `to`'s place in the list; the rest close up.
  int32_t Reorder(int32_t group, int32_t to);
  // The group of `a` that fits `group` within `snap`, or kNoGroup.
  int32_t FittingGroup(int32_t group, int32_t snap) const;
  // Joins b into a (the smaller onto the larger's origin, a onto b's when alike); the joined
  // group keeps a's place in the list. Returns its index.
  int32_t Join(int32_t a, int32_t b);
  TableOutcome JoinAll(int32_t group, int32_t snap);
  TableOutcome CheckSolved();
  bool StartFetch();
  TableOutcome TickMotion();
  int32_t TopGroup() const;
  void TakeOutOfTray(int32_t group);
  bool ValidTray(int32_t tray) const { return tray >= 0 && static_cast<size_t>(tray) < state_.trays.size(); }
  // The box at least MinTraySide() each way, at most the felt, and on it.
  Box FitTray(Box box) const;
  bool HiddenInTray(int32_t group) const;
  // The tray's shown groups and their felt boxes, in list order.
  void TrayContents(int32_t tray, std::vector<int32_t>& held, std::vector<Box>& sizes) const;
  void CountTrayGroups();

  State state_;
  cutgen::GeneratedCut cut_;
  std::vector<GroupInfo> info_;      // beside state_.groups
  std::vector<int32_t> pieceGroup_;  // piece -> group index
  // The pieces whose boxes reach into each cell of the cut's grid (cols x rows, even cells):
  // the hit test looks at those of one cell only.
  std::vector<int32_t> cellStart_, cellPieces_;
  cutgen::CutRandom random_{0};      // the hints' draws
  Motion motion_;
  bool assembling_ = false;
  bool solved_ = false;
  int32_t finishedTicks_ = 0;
  int32_t fetchStep_ = kFetchStep;
  int32_t trayGroups_ = 0;  // groups in trays, counted at each tray change
  int32_t widest_ = 0;      // the cut's widest piece, either way
  uint64_t clock_ = 0;
  uint64_t version_ = 0;
  uint64_t trayVersion_ = 0;
  std::vector<Box> changed_;
};

}  // namespace felt
