// The puzzle on the table: its groups, the tray, the picture, the drag and the selection, with
// everything done to them: making, dealing, joining, fetching, selecting and drawing.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/events.h"
#include "platform/random.h"
#include "puzzle/puzzle_settings.h"

class Animation;
class LayerKey;
class PackLibrary;
class SoundSystem;
class TableLayer;
class Piece;
class PieceTray;
class PuzzlePicture;

// What the play screen needs from the screens around it.
class PlayHost {
 public:
  virtual ~PlayHost() = default;
  // The table with everything on it, into the back buffer.
  virtual void DrawTable() = 0;
  // The Menu button on the table's frame, or nullptr.
  virtual Animation* MenuButton() = 0;
  // The Menu button was clicked.
  virtual void OpenMenu() = 0;
  // Escape: leaving must be confirmed.
  virtual void AskToExit() = 0;
  // F12: the screen as a picture file, and a notice of how that went.
  virtual void TakeScreenshot() = 0;
};

// What an event on the play screen leaves to the screens around it.
enum class PlayOutcome { None, PlayScene };

class PuzzleTable {
 public:
  static constexpr int kMaxGroups = 256;

  // The table keeps the settings of its puzzle: those it was made or opened with. Its deals and
  // fetches draw from `random`; its cuts and pictures come from `packs`, and a snap sounds on
  // `sound` (either may be null: no puzzle can be made, nothing is heard).
  PuzzleTable(const PuzzleSettings& settings, RandomGenerator& random, PackLibrary* packs, SoundSystem* sound);
  // Whatever groups are left go with the tray.
  ~PuzzleTable();
  PuzzleTable(const PuzzleTable&) = delete;
  PuzzleTable& operator=(const PuzzleTable&) = delete;

  // The play screen: taking, dragging and turning groups, the tray's drags, the selection
  // rectangle, the hint and assembly keys, the screenshot key and the Menu button. A tick of the
  // solved picture, once it has stood long enough, asks for its scene.
  PlayOutcome PlayScreen(const ScreenInput& in, PlayHost& host);
  // The window lost the pointer: every drag ends as its release would, leaving the groups and the
  // tray where they are, and a rectangle being drawn catches what it holds; no button acts.
  void ReleasePointer(PlayHost& host);

  bool BuildPuzzle(const char* cut, const char* cutPackName, const char* name, const char* pack);
  bool LoadPieceSet(const char* cut, const char* cutPackName);
  void ScatterPieces();
  // Frees the picture and every group, and gives the cut back to its pack; the table is empty.
  void DiscardPuzzle();
  bool TryJoin();
  void UpdateGroupBounds();
  // Turns the active group a quarter about the pointer and tries to join it.
  void TurnActiveAtPointer();
  void CollectSelection();
  void DropSelection();
  void ArrangeSelection();
  int FetchNeighbour(int memberId, int neighbourId, int& x, int& y, int& turn);
  // Brings the active group back within the table; one taller than the picture is first turned
  // about the pointer.
  void KeepActiveOnTable();
  void PickSmallestGroup();

  // The tray with its groups, the loose groups from the last to 1, the whole picture while it is
  // shown, then the active group on top; all with the picture's palette. The layer is everything
  // below the whole picture; the top is the rest.
  void DrawLayer();
  void DrawTop();
  // Adds to the key everything the layer is drawn from: the tray and the groups under the active one.
  void AddLayerKey(LayerKey& key) const;
  // What DrawTop draws from.
  void AddTopKey(LayerKey& key) const;
  // Everything a frame with a held selection is drawn from but the table's frame images: the
  // layer, the active group, the selection and its rectangle.
  void AddSelectionFrameKey(LayerKey& key) const;
  // Destroys every loose group, every tray group and the selection; the counts become 0.
  void DestroyGroups();
  void SetTrayColours(uint16_t body, uint16_t frame, uint16_t corners);
  // The picture's palette, or nullptr without a picture.
  const uint16_t* Palette() const;
  // The active group: the first loose one, or nullptr.
  Piece* Active() const { return looseCount > 0 ? looseGroups[0] : nullptr; }

  PuzzleSettings settings;
  RandomGenerator& random;
  PackLibrary* const packs;
  SoundSystem* const sound;
  std::unique_ptr<PieceTray> tray;  // outlives puzzles
  std::unique_ptr<PuzzlePicture> picture;
  Piece* looseGroups[kMaxGroups] = {};  // owned; the first is the active group
  int32_t looseCount = 0;
  int32_t gridW = 0;
  int32_t gridH = 0;
  char puzzleName[16] = "";
  char puzzlePack[16] = "";
  bool puzzlePresent = false;
  bool noGame = true;
  bool showPicture = false;
  bool menuHover = false;     // the pointer is on the Menu button
  uint32_t puzzleSerial = 0;
  int32_t finishedTicks = 0;  // ticks the solved picture has stood on the table
  // The automatic motions: the play screen ignores most input while a fetch runs (animating),
  // and the automatic assembly goes on while autoAssemble stays set.
  bool autoAssemble = false;
  bool animating = false;
  bool solved = false;  // the picture is complete; cleared by a new puzzle
  uint64_t playedMs = 0;      // time played on this puzzle, saved beside it  // counts discarded puzzles, so no kept layer outlives its puzzle

  // The pointer position of the event the play screen handles last.
  int32_t pointerX = 0;
  int32_t pointerY = 0;

  // The drag and the selection.
  bool dragging = false;
  int32_t dragAnchorX = 0;
  int32_t dragAnchorY = 0;
  Piece* selection[kMaxGroups] = {};  // owned while selected
  int32_t selectionCount = 0;
  struct {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  } selectRect;
  bool rubberBanding = false;
  bool movingSelection = false;
  // The last frame drawn with a held selection: while nothing in it changes, a frame is one copy.
  std::unique_ptr<TableLayer> selectionFrame;
};
