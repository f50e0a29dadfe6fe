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
#include "puzzle/cut_generator.h"
#include "puzzle/table_outcome.h"

class RandomGenerator;

namespace felt {

constexpr int32_t kNoGroup = -1;
// The fetch motion's speed, felt pixels per axis per tick.
constexpr int32_t kFetchStep = 100;
// The finished picture stands this many ticks (about 3 s) before its scene is due.
constexpr int32_t kFinishedTicks = 45;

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

  // --- Trays.
  // Puts every edge piece that lies alone into the first tray, corners first.
  TableOutcome GatherEdges();
  // The tray's groups in rows inside it, from its scroll.
  void LayOutTray(int32_t tray);
  int32_t TrayAt(int32_t x, int32_t y) const;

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
  // Time played, the fetch motion, the assembly's next step and the solved test.
  TableOutcome Tick();
  bool Solved() const { return solved_; }
  // Tests make the fetch travel in one tick.
  void SetFetchStep(int32_t step) { fetchStep_ = step > 0 ? step : 1; }

  void SetView(const View& view);
  void SetPreview(const Preview& preview);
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
  uint64_t clock_ = 0;
  uint64_t version_ = 0;
  uint64_t trayVersion_ = 0;
  std::vector<Box> changed_;
};

}  // namespace felt
