// The puzzle on the table: its groups, the tray, the picture and the selection, with the rules
// done to them: making, dealing, joining, fetching, turning, arranging, the solved test and the
// automatic assembly. The table draws nothing, plays nothing and calls no platform service: a view
// (table_view.h) draws it from a const reference, the play screen (play_screen.h) turns input
// into its operations, and what an operation did comes back as a TableOutcome.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/events.h"
#include "platform/random.h"
#include "puzzle/piece.h"
#include "puzzle/piece_tray.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/table_outcome.h"
#include "puzzle/table_snapshot.h"

class PackLibrary;
class PuzzlePicture;

class PuzzleTable {
 public:
  static constexpr int kMaxGroups = 256;

  // The table keeps the settings of its puzzle: those it was made or opened with. Its deals and
  // fetches draw from `random`; its cuts and pictures come from `packs` (null: no puzzle can be
  // made).
  PuzzleTable(const PuzzleSettings& settings, RandomGenerator& random, PackLibrary* packs);
  ~PuzzleTable();
  PuzzleTable(const PuzzleTable&) = delete;
  PuzzleTable& operator=(const PuzzleTable&) = delete;

  // --- Making and ending a puzzle.
  bool BuildPuzzle(const char* cut, const char* cutPackName, const char* name, const char* pack);
  bool LoadPieceSet(const char* cut, const char* cutPackName);
  void ScatterPieces();
  // Frees the picture and every group, and gives the cut back to its pack; the table is empty.
  void DiscardPuzzle();
  // The table as a value, and a table made from one with its picture (already loaded); Restore
  // replaces every group and takes the tray's place. False, with the table empty, when there is
  // no picture or a group does not fit the lists.
  TableSnapshot Snapshot() const;
  bool Restore(TableSnapshot snapshot, std::unique_ptr<PuzzlePicture> picture);
  // A puzzle of hand-placed groups with no picture (tests and tools): the table is emptied and
  // holds a puzzle of that grid; AddLoose and AddToTray then fill it at the end of each list.
  void OpenEmpty(int32_t gridW, int32_t gridH);
  Piece* AddLoose(std::unique_ptr<Piece> group);
  Piece* AddToTray(std::unique_ptr<Piece> group);
  // Destroys every loose group, every tray group and the selection (the puzzle stays).
  void DestroyGroups();

  // --- The rules.
  TableOutcome TryJoin();
  // Every fitting group within reach joins the active one, one after another.
  TableOutcome JoinAllFitting();
  void UpdateGroupBounds();
  // Turns the active group a quarter about the pointer and tries to join it.
  TableOutcome TurnActiveAtPointer();
  void CollectSelection();
  void DropSelection();
  void ArrangeSelection();
  int FetchNeighbour(int memberId, int neighbourId, int& x, int& y, int& turn);
  // Brings the active group back within the table; one taller than the picture is first turned
  // about the pointer.
  TableOutcome KeepActiveOnTable();
  void PickSmallestGroup();
  // The per-tick work: the time played (`elapsedMs`, the clock time the tick stands for), then the
  // active group's solved test and fetch motion.
  TableOutcome Tick(uint32_t elapsedMs = kFramePeriodMs);
  // Adds `ms` of clock time to the time played, unless the puzzle is finished.
  void CountPlayed(uint64_t ms);
  // The table changes on ticks without input: a motion runs, or the solved picture still stands
  // counting down to its scene.
  bool Moving() const;

  // --- What the player does (the play screen calls these).
  // The pointer as the input last placed it; turns about the pointer use it.
  void SetPointer(int x, int y) {
    pointerX_ = x;
    pointerY_ = y;
  }
  // Makes the tray group at list position i, or the loose group at i (1 and on), the active one;
  // the old active group goes into the tray if it lies there.
  TableOutcome TakeFromTray(int i);
  TableOutcome TakeLoose(int i);
  // A drag step of the active group (kept on the table), then a join attempt.
  TableOutcome DragActive(int dx, int dy);
  // The dragged group is let go: every fitting neighbour within reach joins it.
  TableOutcome DropActive();
  // The active group follows the pointer (drawn lifted).
  void SetHeld(bool held);
  // A turn by the right button: about the pointer, then a join, and back onto the table.
  TableOutcome TurnByPlayer();
  // The turn hint: the active group upright about (px, py) if it is hit there, else about its
  // lead's reference point; counts a hint. False when no hint is left or allowed.
  bool TurnHint(int px, int py);
  // The fetch hint (counted, unless the assembly runs): starts the motion of the active group.
  // False when a motion runs, no hint is left or there is no active group.
  bool Fetch();
  // Key A: starts the assembly (true: its first step is due) or stops it after the running step.
  bool ToggleAssembly();
  void MoveTray(int dx, int dy);
  // Puts the tray's body at a place as it stands, and moves a group wherever it lies (a table
  // laid out by hand); false when the group is on none of the lists.
  void PlaceTray(const Placement& rect);
  bool MoveGroup(const Piece* group, int dx, int dy);
  TableOutcome ResizeTray(int32_t zone, int dx, int dy);
  // The selection rectangle (left <= right, top <= bottom once collected) and its groups.
  void SetSelectRect(int left, int top, int right, int bottom);
  // Moves the held selection with its rectangle, kept within the table.
  void MoveSelection(int dx, int dy);
  void ShowPicture(bool shown);
  void SetTrayColours(uint16_t body, uint16_t frame, uint16_t corners);
  void SetPlayedMs(uint64_t ms);
  // The options the next BuildPuzzle makes its puzzle with (the table keeps them, hints and all).
  void SetSettings(const PuzzleSettings& settings);

  // --- What the table holds.
  // A puzzle lies on the table (made, opened or resumed, and not discarded).
  bool HasPuzzle() const { return present_; }
  const PuzzleSettings& Settings() const { return settings_; }
  // The packs its cuts and pictures come from.
  PackLibrary* Packs() const { return packs_; }
  const PuzzlePicture* Picture() const { return picture_.get(); }
  // The picture's palette, or nullptr without a picture.
  const uint16_t* Palette() const;
  const char* PuzzleName() const { return puzzleName_; }
  const char* PuzzlePack() const { return puzzlePack_; }
  int32_t GridW() const { return gridW_; }
  int32_t GridH() const { return gridH_; }
  int LooseCount() const { return static_cast<int>(loose_.size()); }
  const Piece* Loose(int i) const { return i >= 0 && i < LooseCount() ? loose_[static_cast<size_t>(i)].get() : nullptr; }
  // The active group: the first loose one, or nullptr.
  const Piece* Active() const { return Loose(0); }
  const PieceTray& Tray() const { return tray_; }
  int SelectionCount() const { return static_cast<int>(selection_.size()); }
  const Piece* Selected(int i) const {
    return i >= 0 && i < SelectionCount() ? selection_[static_cast<size_t>(i)].get() : nullptr;
  }
  struct Rect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  };
  const Rect& SelectRect() const { return selectRect_; }
  bool PictureShown() const { return showPicture_; }
  bool Held() const { return held_; }
  bool Assembling() const { return assembling_; }
  bool Animating() const { return animating_; }
  // The finished puzzle has reported itself: nothing of it is left to keep.
  bool Solved() const { return solvedReported_; }
  uint64_t PlayedMs() const { return playedMs_; }
  int32_t FinishedTicks() const { return finishedTicks_; }
  // The first loose group behind the active one under the point, or 0.
  int LooseHit(int x, int y) const;
  bool ActiveHit(int x, int y) const;

  // Versions of what the view draws, raised by every change to it: the layer (the tray with its
  // groups and the loose groups behind the active one), the top (the active group, whether it is
  // held, the whole picture shown) and the selection (its groups and rectangle). A version is
  // never given twice in the table's life, so no kept frame outlives what it was drawn from.
  uint64_t LayerVersion() const { return layerVersion_; }
  uint64_t TopVersion() const { return topVersion_; }
  uint64_t SelectionVersion() const { return selectionVersion_; }

 private:
  void ChangedLayer() { layerVersion_ = ++clock_; }
  void ChangedTop() { topVersion_ = ++clock_; }
  void ChangedSelection() { selectionVersion_ = ++clock_; }
  void ChangedAll() {
    ChangedLayer();
    ChangedTop();
    ChangedSelection();
  }
  Piece* ActiveGroup() { return loose_.empty() ? nullptr : loose_[0].get(); }
  // Leaves the table empty after a puzzle that could not be made.
  void AbandonPuzzle(bool entryHeld);
  bool StampPieces();
  bool PiecesFitGrid() const;
  void PlacePieces();
  void SealAll();
  int GridCells() const;
  void EndMotion(Piece& lead);
  TableOutcome ReportSolved();
  TableOutcome JoinLoose(size_t i, int ex, int ey);
  TableOutcome JoinTray(int i, int ex, int ey);
  void KeepOnTable();
  TableOutcome TickMotion();

  PuzzleSettings settings_;  // the puzzle's own, not the next one's
  RandomGenerator& random_;
  PackLibrary* packs_;
  PieceTray tray_;  // outlives puzzles
  std::unique_ptr<PuzzlePicture> picture_;
  GroupList loose_;      // the first is the active group
  GroupList selection_;  // owned while selected
  Rect selectRect_;
  int32_t gridW_ = 0;
  int32_t gridH_ = 0;
  char puzzleName_[16] = "";
  char puzzlePack_[16] = "";
  bool present_ = false;
  bool showPicture_ = false;
  bool held_ = false;
  bool assembling_ = false;
  bool animating_ = false;
  bool solvedReported_ = false;
  int32_t finishedTicks_ = 0;  // ticks the solved picture has stood on the table
  uint64_t playedMs_ = 0;      // time played on this puzzle, saved beside it
  int32_t pointerX_ = 0;
  int32_t pointerY_ = 0;
  uint64_t clock_ = 0;
  uint64_t layerVersion_ = 0;
  uint64_t topVersion_ = 0;
  uint64_t selectionVersion_ = 0;
};
