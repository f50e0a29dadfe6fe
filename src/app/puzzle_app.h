// The game object: the resource set of every screen, the puzzle on the table, the settings, the
// state of the dialogs and the active screen handler. Each subsystem defines its own member
// functions in its own folder (the puzzle in src/puzzle, the dialogs in src/ui, ...).
#pragma once

#include <cstdint>
#include <memory>

#include "app/resource_set.h"
#include "puzzle/puzzle_settings.h"
#include "puzzle/puzzle_table.h"
#include "res/table_layer.h"
#include "ui/help_text.h"
#include "ui/list_state.h"
#include "ui/number_field.h"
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
  void Shutdown() override;
  // Destroys the resource set (end of the game object's life, and tests).
  void DestroyResources();

  // The play screen (src/puzzle/play_screen.cpp).
  void PlayScreen(uint32_t message, uint32_t wParam, int32_t lParam) override;
  // Makes the puzzle of the picture list's entry at `index` with the settings' cut.
  void StartPuzzle(int index);

  ScreenHandler screenHandler = IdleHandler;
  ScenePlayer* currentScene = nullptr;

  ResourceSet res;
  TableLayer tableLayer;     // the table as last drawn under the active group
  GlassPicture* levelBadge = nullptr;
  std::unique_ptr<uint16_t[]> thumbnail;  // kThumbWidth x kThumbHeight, display layout
  Placement thumbnailRect{252, 212, 0, 0, 200, 150};
  Placement previewRect{400, 148, 0, 0, 200, 150};

  bool menusOpen = false;  // the menu images are loaded (between EnterMainMenu and LeaveMainMenu)

  PuzzleSettings settings;
  PuzzleTable table{settings};
  std::unique_ptr<NumberField> numberField;

  // The lists of the new-puzzle and the open dialogs.
  ui::ListState<PictureEntry> pictures;
  ui::ListState<SavedEntry> saved;

  HelpState help;
};

// The one game object, made on first use; DestroyApp ends it (the next use makes a new one).
PuzzleApp& TheApp();
void DestroyApp();
