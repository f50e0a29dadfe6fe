// The game object: the resource set of every screen, the puzzle on the table, the settings, the
// state of the dialogs and the active screen handler. Each subsystem defines its own member
// functions in its own folder (the puzzle in src/puzzle, the dialogs in src/ui, ...).
#pragma once

#include <cstdint>
#include <memory>

#include "app/resource_set.h"
#include "app/table_layer.h"
#include "gfx/blit.h"

class PuzzleApp;
class Piece;
class PieceTray;
class PuzzlePicture;
class ScenePlayer;
class NumberField;
class BlockFile;
struct PictureEntry;
struct SavedEntry;

// A screen: receives every routed message. The result is not read by anyone.
using ScreenHandler = int32_t (*)(PuzzleApp& app, uint32_t message, uint32_t wParam, int32_t lParam);

int32_t IdleHandler(PuzzleApp& app, uint32_t message, uint32_t wParam, int32_t lParam);
int32_t PlayHandler(PuzzleApp& app, uint32_t message, uint32_t wParam, int32_t lParam);

class AppBase {
 public:
  virtual ~AppBase() = default;
  virtual void Shutdown() {}
  virtual void PlayScreen(uint32_t message, uint32_t wParam, int32_t lParam) {}
};

class PuzzleApp : public AppBase {
 public:
  static constexpr int kMaxGroups = 256;
  static constexpr int kThumbWidth = 200;
  static constexpr int kThumbHeight = 150;

  PuzzleApp();
  ~PuzzleApp() override;
  PuzzleApp(const PuzzleApp&) = delete;
  PuzzleApp& operator=(const PuzzleApp&) = delete;

  // Application core (src/app).
  void Init();
  void LoadResources();
  void DrawTable();
  void EnterMainMenu();
  void LeaveMainMenu();
  void ResetButtons();
  bool HasScene() const;
  void DiscardPuzzle();
  void Shutdown() override;
  void DrawPictureList();
  // Destroys the resource set (end of the game object's life, and tests).
  void DestroyResources();

  // The puzzle (src/puzzle).
  void PlayScreen(uint32_t message, uint32_t wParam, int32_t lParam) override;
  void StartPuzzle(int index);
  bool BuildPuzzle(const char* cut, const char* cutPackName, const char* name, const char* pack);
  bool LoadPieceSet(const char* cut, const char* cutPackName);
  void ScatterPieces();
  bool TryJoin();
  void UpdateGroupBounds();
  void TurnActiveAtPointer();
  void CollectSelection();
  void DropSelection();
  void ArrangeSelection();
  int FetchNeighbour(int memberId, int neighbourId, int& x, int& y, int& turn);
  void KeepActiveOnTable();
  void PickSmallestGroup();

  ScreenHandler screenHandler = IdleHandler;
  ScenePlayer* currentScene = nullptr;

  ResourceSet res;
  TableLayer tableLayer;     // the table as last drawn under the active group
  uint32_t puzzleSerial = 0;  // counts discarded puzzles, so no kept layer outlives its puzzle
  GlassPicture* levelBadge = nullptr;
  bool menuHover = false;
  std::unique_ptr<uint16_t[]> thumbnail;  // kThumbWidth x kThumbHeight, display layout
  Placement thumbnailRect{252, 212, 0, 0, 200, 150};
  Placement previewRect{400, 148, 0, 0, 200, 150};

  bool menusOpen = false;  // the menu images are loaded (between EnterMainMenu and LeaveMainMenu)
  bool puzzlePresent = false;
  bool noGame = true;
  bool showPicture = false;
  char puzzleName[16] = "";
  char puzzlePack[16] = "";

  // Settings of a puzzle.
  char cutName[16] = "16x10";
  char cutPack[16] = "pint";
  bool rotationEnabled = true;
  bool joinEnabled = true;
  int32_t turnHintLimit = 10;
  int32_t fetchHintLimit = 10;
  NumberField* numberField = nullptr;

  // The puzzle on the table.
  PieceTray* tray = nullptr;
  PuzzlePicture* picture = nullptr;
  Piece* looseGroups[kMaxGroups] = {};
  int32_t looseCount = 0;
  int32_t gridW = 0;
  int32_t gridH = 0;
  int32_t fetchHintsUsed = 0;
  int32_t turnHintsUsed = 0;

  // The play screen's drag and selection.
  bool dragging = false;
  int32_t dragAnchorX = 0;
  int32_t dragAnchorY = 0;
  Piece* selection[kMaxGroups] = {};
  int32_t selectionCount = 0;
  struct {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
  } selectRect;
  bool rubberBanding = false;
  bool movingSelection = false;

  // The new-puzzle dialog's picture list.
  PictureEntry* pictureList = nullptr;
  PictureEntry* pictureSel = nullptr;
  PictureEntry* pictureTop = nullptr;
  int32_t pictureSelIndex = 0;
  int32_t pictureTopIndex = 0;
  int32_t pictureSelRow = 0;
  int32_t pictureCount = 0;

  // The open dialog's list of saved puzzles.
  SavedEntry* savedList = nullptr;
  SavedEntry* savedSel = nullptr;
  SavedEntry* savedTop = nullptr;
  int32_t savedSelIndex = 0;
  int32_t savedTopIndex = 0;
  int32_t savedSelRow = 0;
  int32_t savedCount = 0;

  // The help text.
  std::unique_ptr<char[]> helpText;
  std::unique_ptr<char*[]> helpLines;
  int32_t helpLineCount = 0;
  int32_t helpTop = 0;
  int32_t helpPageLines = 30;
};

// The one game object, made on first use; DestroyApp ends it (the next use makes a new one).
PuzzleApp& TheApp();
void DestroyApp();
